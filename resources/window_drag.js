// Moves the window with the pointer: the window's bounds when the drag began
// plus the pointer's travel. One set_bounds is under way at a time, and only
// the latest travel is sent after it, so a fast drag never queues up behind
// the window.

export class WindowDrag {
  #call;
  #origin = null;
  #travel = null;
  #sending = false;

  // call: the bridge's call(name, ...args).
  constructor(call) {
    this.#call = call;
  }

  async start() {
    this.#origin = null;
    this.#travel = null;
    this.#origin = await this.#call('get_bounds');
    await this.#flush();
  }

  async moveBy(dx, dy) {
    this.#travel = { dx, dy };
    await this.#flush();
  }

  async #flush() {
    if (this.#sending || !this.#origin || !this.#travel) return;
    const { x, y, w, h } = this.#origin;
    const { dx, dy } = this.#travel;
    this.#travel = null;
    this.#sending = true;
    try {
      await this.#call('set_bounds', x + dx, y + dy, w, h);
    } finally {
      this.#sending = false;
    }
    await this.#flush();
  }
}
