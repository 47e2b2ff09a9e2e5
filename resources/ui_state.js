// The state of the page that is not in the document: whether a bridge
// operation runs (busy), whether a document is shown (hasDocument), which
// tab is shown, and whether the document's verification is out of date
// (stale). Its one owner announces every change with a "change" event
// (detail: the whole state), and what shows the state follows it.

export class UiState extends EventTarget {
  #state = { busy: false, hasDocument: false, tab: 'setup', stale: false };

  get busy() {
    return this.#state.busy;
  }

  get hasDocument() {
    return this.#state.hasDocument;
  }

  get tab() {
    return this.#state.tab;
  }

  get stale() {
    return this.#state.stale;
  }

  // Sets the keys of `changes`; announces only a change.
  set(changes) {
    const next = { ...this.#state, ...changes };
    if (Object.keys(next).every((key) => next[key] === this.#state[key])) return;
    this.#state = next;
    this.dispatchEvent(new CustomEvent('change', { detail: { ...next } }));
  }
}
