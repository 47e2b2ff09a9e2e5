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
    this.#drawNow(true);
  }

  // shown: the tab has just been shown, and must be drawn.
  #drawNow(shown = false) {
    const tab = this.#ui.tab;
    const doc = this.#store.doc;
    const view = this.#views[tab];
    // A view that does not read the validation is not drawn again for a
    // check's outcome alone: a set-up or roster field being typed in keeps
    // its text when a check of the document answers.
    const onlyValidation = this.#drawn !== null && onlyValidationChanged(this.#drawn, doc);
    this.#drawn = doc;
    this.#summary.render(doc);
    if (onlyValidation && !view.showsValidation && !shown) return;
    // Measured so that render times can be read from the page (performance
    // entries "render:setup", "render:teachers", "render:result"..).
    const start = performance.now();
    keepingFocus(view.root, () => view.render(doc));
    performance.measure(`render:${tab}`, { start, end: performance.now() });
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

// Whether `after` differs from `before` in its validation alone (store.js
// keeps the other keys' values on an update).
function onlyValidationChanged(before, after) {
  const keys = new Set([...Object.keys(before), ...Object.keys(after)]);
  keys.delete('validation');
  return [...keys].every((key) => before[key] === after[key]);
}
