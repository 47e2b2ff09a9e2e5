// One line at the foot of the window with the outcome of the last operation.

export class StatusLine {
  #root;

  constructor(root) {
    this.#root = root;
  }

  // tone: "ok", "error" or "info".
  show({ text, tone }) {
    this.#root.textContent = text;
    this.#root.dataset.tone = tone;
  }
}
