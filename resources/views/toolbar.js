// The toolbar of document, assignment and export operations, and the tabs
// of the views.

export class Toolbar {
  #root;

  constructor(root) {
    this.#root = root;
  }

  // handler(action), action being the button's data-action.
  bindAction(handler) {
    this.#root.addEventListener('click', (event) => {
      const button = event.target.closest('button[data-action]');
      if (button) handler(button.dataset.action);
    });
  }

  // handler(name), name being the tab's data-tab.
  bindTab(handler) {
    this.#root.addEventListener('click', (event) => {
      const tab = event.target.closest('[data-tab]');
      if (tab) handler(tab.dataset.tab);
    });
  }

  // The UI state (ui_state.js): busy, an operation runs; hasDocument, there
  // is a project to save, run or export; tab, the tab shown.
  setState({ busy, hasDocument, tab }) {
    for (const button of this.#root.querySelectorAll('button[data-action]')) {
      button.disabled = busy || (!hasDocument && 'needsDocument' in button.dataset);
    }
    for (const button of this.#root.querySelectorAll('[data-tab]')) {
      button.setAttribute('aria-selected', String(button.dataset.tab === tab));
    }
  }
}
