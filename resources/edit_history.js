// Undo and redo of every edit of the document: the set-up, the roster, the
// result by hand, a pinned cell and an automatic run, each one step. Documents are never
// changed in place (store.js), so keeping the document before each edit is
// enough. The history follows the store by itself: it records the edits it
// sees and forgets everything when another document is loaded.

// The changes that are steps; a check's outcome and the history's own
// steps are not.
const STEP_CAUSES = new Set(['edit', 'assignments', 'run', 'pins']);
// The most steps kept; the oldest go first.
const MOST_STEPS = 200;

export class EditHistory {
  #past = [];
  #future = [];

  constructor(store) {
    store.addEventListener('change', ({ detail: { before, cause } }) => {
      if (cause === 'load') {
        this.#past = [];
        this.#future = [];
      } else if (STEP_CAUSES.has(cause)) {
        this.#past.push(before);
        if (this.#past.length > MOST_STEPS) this.#past.shift();
        this.#future = [];
      }
    });
  }

  // The document to go back to, or undefined; `current` becomes redoable.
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
}
