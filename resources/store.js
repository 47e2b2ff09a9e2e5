// The live project document. Every change of the document is announced with
// a "change" event (detail: { doc, before, cause }); a change of the dirty
// flag or of the document's file name with a "state" event (detail:
// { dirty, fileName }). The cause tells readers what kind of change it was:
// "load" (another document), "edit" (the set-up or the roster),
// "assignments" (a change of the result by hand), "pins" (a cell pinned or
// freed), "run" (an automatic run's or an optimization's assignments),
// "validation" (a check's outcome), "printing" (the print settings),
// "published" (the plan recorded as handed out) or "history" (an undo or a
// redo).
// The document is never changed in place: an edit works on a copy that then
// replaces it, so a reader may keep the document it was given.

export class Store extends EventTarget {
  #doc;
  #dirty = false;
  #fileName = '';

  constructor(doc) {
    super();
    this.#doc = doc;
  }

  get doc() {
    return this.#doc;
  }

  get dirty() {
    return this.#dirty;
  }

  get fileName() {
    return this.#fileName;
  }

  // A document that the user has not changed yet: a start, a new project, an
  // opened file.
  load(doc, fileName = '') {
    this.#replace(doc, 'load');
    this.#setState(false, fileName);
  }

  // A document the history goes back or forward to.
  restore(doc) {
    this.#replace(doc, 'history');
    this.#setState(true, this.#fileName);
  }

  // Runs change(draft) on a copy of the document and keeps the copy. Returns
  // what change returned.
  edit(change, cause = 'edit') {
    const draft = structuredClone(this.#doc);
    const result = change(draft);
    this.#replace(draft, cause);
    this.#setState(true, this.#fileName);
    return result;
  }

  // Sets the top-level keys of `changes`, keeping the others, their order
  // and their values: a reader may tell what changed by comparing keys.
  update(changes, cause = 'edit') {
    this.#replace({ ...this.#doc, ...changes }, cause);
    this.#setState(true, this.#fileName);
  }

  markSaved(fileName) {
    this.#setState(false, fileName);
  }

  #replace(doc, cause) {
    const before = this.#doc;
    this.#doc = doc;
    this.dispatchEvent(new CustomEvent('change', { detail: { doc, before, cause } }));
  }

  #setState(dirty, fileName) {
    this.#dirty = dirty;
    this.#fileName = fileName;
    this.dispatchEvent(new CustomEvent('state', { detail: { dirty, fileName } }));
  }
}
