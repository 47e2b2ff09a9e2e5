// Keeps the per period and role rows of 필요 인원 in step with the document:
// once editing of the set-up or roster pauses, the program counts them
// again; a count for a document since changed is dropped.

import { call } from './bridge.js';

// How long the editing must pause before the seats are counted.
const PAUSE_MS = 300;
// Changes that cannot change the count.
const IGNORED_CAUSES = new Set(['validation', 'assignments', 'pins', 'run']);

export class DemandCheck {
  #timer = 0;

  // show(reply): shows a reply of seat_demand, or null while counting.
  constructor({ store, show, report }) {
    store.addEventListener('change', ({ detail: { cause } }) => {
      if (IGNORED_CAUSES.has(cause)) return;
      clearTimeout(this.#timer);
      this.#timer = setTimeout(async () => {
        const sent = store.doc;
        try {
          const reply = await call('seat_demand', sent);
          if (store.doc === sent) show(reply);
        } catch (error) {
          report(error);
        }
      }, PAUSE_MS);
    });
  }
}
