// Pinned cells of the teacher grid: a pinned cell is framed and keeps its
// label through every optimization. A right click on a cell, or the L key
// on a focused cell (a click focuses it), pins or frees it (bindPins); the
// help's steps tell the user so.

// The class a pinned cell adds.
export const PINNED = ' is-pinned';

const CELL = 'tr[data-teacher] > td[data-period]';

// handler({ teacherId, periodId }) when a cell is to be pinned or freed.
export function bindPins(table, handler) {
  const report = (cell) => handler({ teacherId: cell.parentElement.dataset.teacher, periodId: cell.dataset.period });
  table.addEventListener('contextmenu', (event) => {
    const cell = event.target.closest(CELL);
    if (!cell) return;
    event.preventDefault();
    report(cell);
  });
  // By key position, so that L works with the Korean keyboard layout too.
  table.addEventListener('keydown', (event) => {
    const cell = event.target.closest(CELL);
    if (!cell || event.code !== 'KeyL' || event.ctrlKey || event.metaKey || event.altKey) return;
    event.preventDefault();
    report(cell);
  });
}
