// 고사실별 감독표: a door sheet for every room and post that has duties,
// listing for each of its periods the subject, the time and who
// invigilates: the main invigilator (or the room's first, or the post's
// holders) and the second. With the setting roomSheetPerDay each day of a
// room has a sheet of its own.

import { el } from '../dom.js';
import { periodTimeText } from '../rules/clock.js';
import { dateHeading, periodDays } from '../rules/periods.js';
import { roomTable } from '../rules/room_table.js';
import { heading } from './heading.js';
import { printSettings, subjectOf } from './print_data.js';

const SECOND = '(부)';
const MAIN = '(정)';

// The entries of a cell split into the first column and the second
// invigilators' column, without the role marks the columns say.
function invigilators(entries) {
  const strip = (entry, mark) => (entry.endsWith(mark) ? entry.slice(0, -mark.length) : entry);
  return {
    first: entries.filter((e) => !e.endsWith(SECOND)).map((e) => strip(e, MAIN)),
    second: entries.filter((e) => e.endsWith(SECOND)).map((e) => strip(e, SECOND)),
  };
}

function sheet(doc, area, days, entries) {
  const section = el('section', 'print-door');
  section.append(heading(doc, '고사실별 감독표'));
  section.append(el('h1', 'print-door__room', area));
  const grid = el('table', 'print-grid print-grid--door');
  const head = grid.createTHead().insertRow();
  for (const text of ['일자', '교시', '시간', '과목', '정감독', '부감독']) head.append(el('th', '', text));
  const body = grid.createTBody();
  for (const { date, periods } of days) {
    for (const period of periods) {
      const cell = entries.get(period.id);
      if (!cell) continue;
      const { first, second } = invigilators(cell);
      const row = body.insertRow();
      row.append(
        el('td', '', dateHeading(date)),
        el('td', '', String(period.name ?? '')),
        el('td', '', periodTimeText(period)),
        el('td', '', subjectOf(doc, period.id, area)),
        el('td', 'print-grid__people', first.join(', ')),
        el('td', 'print-grid__people', second.join(', ')),
      );
    }
  }
  section.append(grid);
  return section;
}

export function roomSheets(doc) {
  const root = el('div', 'print-rooms');
  const days = periodDays(doc);
  const perDay = printSettings(doc).roomSheetPerDay;
  for (const { area, entries } of roomTable(doc)) {
    const dayHasDuties = (day) => day.periods.some((p) => entries.has(p.id));
    const withDuties = days.filter(dayHasDuties);
    if (perDay) for (const day of withDuties) root.append(sheet(doc, area, [day], entries));
    else if (withDuties.length) root.append(sheet(doc, area, withDuties, entries));
  }
  if (!root.firstChild) root.append(heading(doc, '고사실별 감독표'), el('p', 'print-empty', '배정된 감독이 없습니다.'));
  return root;
}
