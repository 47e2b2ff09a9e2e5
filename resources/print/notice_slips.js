// 개인별 감독 안내: a slip for every teacher, cut apart along the dashed
// lines: the teacher's duties in time order (date, period, time, room,
// role, subject) and their totals. A teacher without duties gets a slip
// saying so, or none with the setting slipsWithoutDuties off. The slip's
// frame and duty list serve the other slips too (see change_slips.js).

import { el } from '../dom.js';
import { periodTimeText } from '../rules/clock.js';
import { dateHeading } from '../rules/periods.js';
import { heading } from './heading.js';
import { dutiesOf, printSettings, roleCounts, rosterOf, ROLE_NAMES, subjectOf } from './print_data.js';

export const NO_DUTIES = '배정된 감독이 없습니다';

// An empty slip of the sheet `sheetName`, addressed to `teacher`.
export function slipFor(doc, sheetName, teacher) {
  const article = el('article', 'print-slip');
  article.append(heading(doc, sheetName), el('h2', 'print-slip__name', `${teacher.name ?? ''} 선생님`));
  return article;
}

// The date, period and time cells of a row about `period`.
export const periodCells = (period) => [
  el('td', '', dateHeading(period.date ?? '')),
  el('td', '', String(period.name ?? '')),
  el('td', '', periodTimeText(period)),
];

// A slip's table: a header row of `columns`, then a row for each of `rows`.
export function slipGrid(columns, rows) {
  const grid = el('table', 'print-grid print-grid--slip');
  const head = grid.createTHead().insertRow();
  for (const text of columns) head.append(el('th', '', text));
  const body = grid.createTBody();
  for (const cells of rows) body.insertRow().append(...cells);
  return grid;
}

// The nodes that list `duties` (see dutiesOf) on a slip, with the totals.
export function dutyList(doc, duties) {
  if (duties.length === 0) return [el('p', 'print-slip__none', NO_DUTIES)];
  const rows = duties.map(({ period, area, role }) => [
    ...periodCells(period),
    el('td', '', area),
    el('td', '', ROLE_NAMES[role]),
    el('td', '', subjectOf(doc, period.id, area)),
  ]);
  return [
    slipGrid(['일자', '교시', '시간', '장소', '역할', '과목'], rows),
    el('p', 'print-slip__totals', `감독 ${duties.length}회: ${roleCounts(duties)}`),
  ];
}

export function noticeSlips(doc) {
  const root = el('div', 'print-slips');
  const { slipsWithoutDuties } = printSettings(doc);
  for (const teacher of rosterOf(doc)) {
    const duties = dutiesOf(doc, teacher);
    if (duties.length || slipsWithoutDuties) {
      const slip = slipFor(doc, '감독 안내', teacher);
      slip.append(...dutyList(doc, duties));
      root.append(slip);
    }
  }
  if (!root.firstChild) root.append(heading(doc, '감독 안내'), el('p', 'print-empty', NO_DUTIES));
  return root;
}
