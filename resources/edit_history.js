// Undo and redo of manual changes: the `assignments` before each change.
// Documents are never changed in place (store.js), so keeping the map
// itself is enough.

export class EditHistory {
  #past = [];
  #future = [];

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

  // Another document, or a new automatic run: nothing left to undo.
  clear() {
    this.#past = [];
    this.#future = [];
  }
}
