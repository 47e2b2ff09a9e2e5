// 미배정 in the result: the seats of a partial plan that nobody holds. The
// teacher grid gets a heading row with each period's empty seats, the room
// grid marks them in their rooms; a click on a mark asks for the reports of
// why those seats are empty and what would open them (bindEmptySeats), which
// show as text.

import { el, withData } from '../dom.js';
import { countLabels, mapOf } from '../document_model.js';
import { openSeats } from '../rules/open_seats.js';

const MARK_TITLE = '눌러서 비어 있는 까닭과 채울 방법 보기';

// A red 미배정 mark of the period's empty seats; `text` what it says.
export function emptySeatMark(periodId, text = '미배정') {
  const mark = withData(el('span', 'result-grid__open', text), { emptyPeriod: periodId });
  mark.title = MARK_TITLE;
  return mark;
}

// The heading row of the teacher grid with each period's empty seats, or
// null when the plan has none or there is no plan yet.
export function emptySeatRow(doc, periods, dayStarts) {
  if (countLabels(mapOf(doc, 'assignments')) === 0) return null;
  const open = periods.map((period) => openSeats(doc, period.id));
  if (open.every((seats) => seats.length === 0)) return null;
  const heading = el('th', 'result-grid__name result-grid__empty-heading', '미배정');
  heading.colSpan = 2;
  const row = el('tr', 'result-grid__empty-row');
  row.append(heading);
  for (const [index, period] of periods.entries()) {
    const cell = el('th', dayStarts.has(period) ? 'result-grid__period is-day-start' : 'result-grid__period');
    if (open[index].length > 0) {
      const mark = emptySeatMark(period.id, `미배정 ${open[index].length}`);
      mark.title = `${open[index].join(', ')}\n${MARK_TITLE}`;
      cell.append(mark);
    }
    row.append(cell);
  }
  return row;
}

// handler(periodId) when a 미배정 mark under `root` is clicked.
export function bindEmptySeats(root, handler) {
  root.addEventListener('click', (event) => {
    const mark = event.target.closest('[data-empty-period]');
    if (mark) handler(mark.dataset.emptyPeriod);
  });
}
