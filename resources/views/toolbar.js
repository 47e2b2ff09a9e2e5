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

  showTab(name) {
    for (const tab of this.#root.querySelectorAll('[data-tab]')) {
      tab.setAttribute('aria-selected', String(tab.dataset.tab === name));
    }
  }

  // busy: an operation runs; hasDocument: there is a project to save, run
  // or export.
  setState({ busy, hasDocument }) {
    for (const button of this.#root.querySelectorAll('button[data-action]')) {
      button.disabled = busy || (!hasDocument && 'needsDocument' in button.dataset);
    }
  }
}
