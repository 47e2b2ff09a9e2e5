// The live project document. Every change of the document is announced with
// a "change" event (detail: the new document); a change of the dirty flag or
// of the document's file name with a "state" event (detail: { dirty, fileName }).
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
    this.#announceDocument();
    this.#setState(false, fileName);
  }

  // Runs change(draft) on a copy of the document and keeps the copy. Returns
  // what change returned.
  edit(change) {
    const draft = structuredClone(this.#doc);
    const result = change(draft);
    this.#doc = draft;
    this.#announceDocument();
    this.#setState(true, this.#fileName);
    return result;
  }

  // Sets the top-level keys of `changes`, keeping the others and their order.
  update(changes) {
    this.edit((draft) => Object.assign(draft, changes));
  }

  markSaved(fileName) {
    this.#setState(false, fileName);
  }

  #announceDocument() {
    this.dispatchEvent(new CustomEvent('change', { detail: this.#doc }));
  }

  #setState(dirty, fileName) {
    this.#dirty = dirty;
    this.#fileName = fileName;
    this.dispatchEvent(new CustomEvent('state', { detail: { dirty, fileName } }));
  }
}
