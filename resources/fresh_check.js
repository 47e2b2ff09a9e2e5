// Keeps the verification in step with the document. An edit that can change
// a check result (the set-up, the roster, absences, an import)
// marks the verification out of date in the UI state (stale) and brings a
// fresh one once the editing pauses; a run or another document brings its
// own. The check runs quietly: its outcome shows in the footer and the
// views, and a check that answers for a document since changed is dropped.

import { countLabels, mapOf } from './document_model.js';
import * as operations from './operations.js';

// How long the editing must pause before the document is checked.
const PAUSE_MS = 400;

// The changes that make the verification out of date and that are checked
// here; a change of the result by hand, an undo and a redo are checked by
// their maker at once.
const CHECKED_CAUSES = new Set(['edit']);
const STALE_CAUSES = new Set([...CHECKED_CAUSES, 'assignments', 'history']);
const FRESH_CAUSES = new Set(['load', 'run', 'validation']);

export class FreshCheck {
  #store;
  #ui;
  #report;
  #timer = 0;

  // report(error): shows a failure of the check.
  constructor({ store, ui, report }) {
    this.#store = store;
    this.#ui = ui;
    this.#report = report;
    store.addEventListener('change', ({ detail: { doc, cause } }) => {
      if (FRESH_CAUSES.has(cause)) {
        clearTimeout(this.#timer);
        ui.set({ stale: false });
      } else if (STALE_CAUSES.has(cause) && Object.keys(mapOf(doc, 'validation')).length > 0) {
        ui.set({ stale: true });
        if (CHECKED_CAUSES.has(cause) && countLabels(mapOf(doc, 'assignments')) > 0) this.#schedule();
      }
    });
  }

  #schedule() {
    clearTimeout(this.#timer);
    this.#timer = setTimeout(() => {
      if (this.#ui.busy) this.#schedule();
      else operations.revalidate(this.#store).catch(this.#report);
    }, PAUSE_MS);
  }
}
