// Draws the views: only the visible one, at most once a frame, and after
// the focus has moved (a field's change event fires while the pointer is on
// its way to the next field, which must still be there to take the focus).
// Follows the store's document and the UI state's tab; after another
// document is loaded, the views not shown are drawn one in each idle
// moment, so that the first look at a tab costs no more than any later one.

import { keepingFocus } from './dom.js';

export class RenderLoop {
  #store;
  #ui;
  #views;
  #summary;
  #pending = false;
  // The document last drawn, so that a frame after a direct draw has nothing to do.
  #drawn = null;

  // views: { tab name: view with root and render(doc) }; summary: the footer's panel.
  constructor({ store, ui, views, summary }) {
    this.#store = store;
    this.#ui = ui;
    this.#views = views;
    this.#summary = summary;
    store.addEventListener('change', ({ detail }) => {
      if (detail.cause === 'load') this.#drawOthersWhenIdle();
      this.#schedule();
    });
    let shown = null;
    ui.addEventListener('change', ({ detail }) => {
      if (shown?.tab === detail.tab && shown?.hasDocument === detail.hasDocument) return;
      shown = detail;
      this.#show();
    });
  }

  #schedule() {
    if (this.#pending) return;
    this.#pending = true;
    requestAnimationFrame(() => {
      this.#pending = false;
      if (this.#drawn !== this.#store.doc) this.#drawNow();
    });
  }

  #show() {
    for (const [tab, view] of Object.entries(this.#views)) {
      view.root.hidden = !this.#ui.hasDocument;
      view.root.classList.toggle('view--away', tab !== this.#ui.tab);
    }
    this.#drawNow();
  }

  #drawNow() {
    const tab = this.#ui.tab;
    const doc = this.#store.doc;
    this.#drawn = doc;
    const view = this.#views[tab];
    // Measured so that render times can be read from the page (performance
    // entries "render:setup", "render:teachers", "render:result"..).
    const start = performance.now();
    keepingFocus(view.root, () => view.render(doc));
    performance.measure(`render:${tab}`, { start, end: performance.now() });
    this.#summary.render(doc);
  }

  #drawOthersWhenIdle() {
    const doc = this.#store.doc;
    const waiting = Object.keys(this.#views).filter((tab) => tab !== this.#ui.tab);
    const drawNext = () => {
      const tab = waiting.shift();
      if (tab === undefined || this.#store.doc !== doc) return;
      if (tab !== this.#ui.tab) this.#views[tab].render(doc);
      requestIdleCallback(drawNext);
    };
    requestIdleCallback(drawNext);
  }
}
