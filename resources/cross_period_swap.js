// Swaps of two cells of the result grid, in one period or across two. The
// first cell is the one whose picker asked for the swap; the second is the
// next cell clicked in the grid, or Escape gives up.

// The changes [{ teacherId, periodId, label }] that swap two cells, `labelOf`
// giving what a cell holds. One teacher's two cells exchange their labels;
// two teachers exchange what they hold in both periods, so that a seat held
// before is held after.
export function swapChanges(labelOf, a, b) {
  if (a.teacherId === b.teacherId) {
    return [
      { ...a, label: labelOf(b) },
      { ...b, label: labelOf(a) },
    ];
  }
  return [...new Set([a.periodId, b.periodId])].flatMap((periodId) => [
    { teacherId: a.teacherId, periodId, label: labelOf({ teacherId: b.teacherId, periodId }) },
    { teacherId: b.teacherId, periodId, label: labelOf({ teacherId: a.teacherId, periodId }) },
  ]);
}

// The first cell of a swap while the second is awaited.
export class SwapChoice {
  #from = null;
  #mark;
  #cancelled;

  // mark(cell): shows the first cell, or that there is none (null);
  // cancelled(): reports that Escape gave the swap up.
  constructor({ mark, cancelled }) {
    this.#mark = mark;
    this.#cancelled = cancelled;
    document.addEventListener('keydown', (event) => {
      if (event.key !== 'Escape' || !this.#from) return;
      this.take();
      this.#cancelled();
    });
  }

  get pending() {
    return this.#from !== null;
  }

  start(cell) {
    this.#from = cell;
    this.#mark(cell);
  }

  // The first cell, no longer awaiting.
  take() {
    const from = this.#from;
    this.#from = null;
    this.#mark(null);
    return from;
  }
}
