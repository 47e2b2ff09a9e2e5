import { box, el } from '../dom.js';

// A table row that tells what to do while the table has nothing to show.
export function emptyRow(text, columns) {
  const cell = el('td', 'grid__empty', text);
  cell.colSpan = columns;
  return box('tr', '', cell);
}
