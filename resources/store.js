// The live project document. Every change of the document is announced with
// a "change" event (detail: { doc, cause }); a change of the dirty flag or of
// the document's file name with a "state" event (detail: { dirty, fileName }).
// The cause tells readers what kind of change it was: "load" (another
// document), "edit" (the set-up or the roster), "assignments" (a change of
// the result by hand), "run" (an automatic run's assignments) or "validation"
// (a check's outcome).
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
    this.#doc = doc;
    this.#announceDocument('load');
    this.#setState(false, fileName);
  }

  // Runs change(draft) on a copy of the document and keeps the copy. Returns
  // what change returned.
  edit(change, cause = 'edit') {
    const draft = structuredClone(this.#doc);
    const result = change(draft);
    this.#doc = draft;
    this.#announceDocument(cause);
    this.#setState(true, this.#fileName);
    return result;
  }

  // Sets the top-level keys of `changes`, keeping the others and their order.
  update(changes, cause) {
    this.edit((draft) => Object.assign(draft, changes), cause);
  }

  markSaved(fileName) {
    this.#setState(false, fileName);
  }

  #announceDocument(cause) {
    this.dispatchEvent(new CustomEvent('change', { detail: { doc: this.#doc, cause } }));
  }

  #setState(dirty, fileName) {
    this.#dirty = dirty;
    this.#fileName = fileName;
    this.dispatchEvent(new CustomEvent('state', { detail: { dirty, fileName } }));
  }
}
