// 개인별 감독 안내: a slip for every teacher, cut apart along the dashed
// lines: the teacher's duties in time order (date, period, time, room,
// role, subject) and their totals. A teacher without duties gets a slip
// saying so, or none with the setting slipsWithoutDuties off.

import { el } from '../dom.js';
import { periodTimeText } from '../rules/clock.js';
import { dateHeading } from '../rules/periods.js';
import { heading } from './heading.js';
import { dutiesOf, printSettings, roleCounts, rosterOf, ROLE_NAMES, subjectOf } from './print_data.js';

export const NO_DUTIES = '배정된 감독이 없습니다';

function slip(doc, teacher, duties) {
  const article = el('article', 'print-slip');
  article.append(heading(doc, '감독 안내'));
  article.append(el('h2', 'print-slip__name', `${teacher.name ?? ''} 선생님`));
  if (duties.length === 0) {
    article.append(el('p', 'print-slip__none', NO_DUTIES));
    return article;
  }
  const grid = el('table', 'print-grid print-grid--slip');
  const head = grid.createTHead().insertRow();
  for (const text of ['일자', '교시', '시간', '장소', '역할', '과목']) head.append(el('th', '', text));
  const body = grid.createTBody();
  for (const { period, area, role } of duties) {
    body.insertRow().append(
      el('td', '', dateHeading(period.date)),
      el('td', '', String(period.name ?? '')),
      el('td', '', periodTimeText(period)),
      el('td', '', area),
      el('td', '', ROLE_NAMES[role]),
      el('td', '', subjectOf(doc, period.id, area)),
    );
  }
  article.append(grid, el('p', 'print-slip__totals', `감독 ${duties.length}회: ${roleCounts(duties)}`));
  return article;
}

export function noticeSlips(doc) {
  const root = el('div', 'print-slips');
  const { slipsWithoutDuties } = printSettings(doc);
  for (const teacher of rosterOf(doc)) {
    const duties = dutiesOf(doc, teacher);
    if (duties.length || slipsWithoutDuties) root.append(slip(doc, teacher, duties));
  }
  if (!root.firstChild) root.append(heading(doc, '감독 안내'), el('p', 'print-empty', NO_DUTIES));
  return root;
}
