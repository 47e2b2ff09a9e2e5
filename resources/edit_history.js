// Undo and redo of manual changes: the `assignments` before each change.
// Documents are never changed in place (store.js), so keeping the map
// itself is enough. The history forgets by itself on the store's changes
// that end it: another document, a new automatic run, or an edit of the
// set-up or the roster, after which the manual changes before it may no
// longer fit the document.

const ENDING_CAUSES = new Set(['load', 'run', 'edit']);

export class EditHistory {
  #past = [];
  #future = [];

  constructor(store) {
    store.addEventListener('change', ({ detail }) => {
      if (ENDING_CAUSES.has(detail.cause)) this.#clear();
    });
  }

  // Called before a change, with the assignments it replaces.
  record(assignments) {
    this.#past.push(assignments);
    this.#future = [];
  }

  // The assignments to go back to, or undefined; `current` becomes redoable.
  undo(current) {
    if (this.#past.length === 0) return undefined;
    this.#future.push(current);
    return this.#past.pop();
  }

  redo(current) {
    if (this.#future.length === 0) return undefined;
    this.#past.push(current);
    return this.#future.pop();
  }

  #clear() {
    this.#past = [];
    this.#future = [];
  }
}
