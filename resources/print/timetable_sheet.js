// 감독 시간표: every teacher's label in every period, for the staff-room
// wall. Teachers are rows and periods columns, under the day headings and
// the periods' times. The header rows stand in the table head, which the
// engine repeats on every page, and each row starts with the name. When the
// periods do not fit across one page, they are cut between days into
// tables of their own, each starting a page: a day is cut only when it alone
// is wider than a page.

import { el } from '../dom.js';
import { isPresent, mapOf } from '../document_model.js';
import { periodTimeText } from '../rules/clock.js';
import { dateHeading, periodDays } from '../rules/periods.js';
import { heading } from './heading.js';
import { rosterOf } from './print_data.js';

// The most period columns on an A4 landscape page that keep a label such as
// "1학년(복2)" readable.
export const PERIODS_PER_PAGE = 20;

// The days cut into groups of at most `limit` periods, a day kept whole in a
// group whenever it fits: [[{ date, periods }]].
export function columnGroups(days, limit = PERIODS_PER_PAGE) {
  const pieces = days.flatMap(({ date, periods }) => {
    const cut = [];
    for (let i = 0; i < periods.length; i += limit) cut.push({ date, periods: periods.slice(i, i + limit) });
    return cut;
  });
  const groups = [];
  let width = limit;
  for (const piece of pieces) {
    if (width + piece.periods.length > limit) {
      groups.push([]);
      width = 0;
    }
    groups.at(-1).push(piece);
    width += piece.periods.length;
  }
  return groups;
}

function headCell(text, className = '', span = 1, rows = 1) {
  const cell = el('th', className, text);
  if (span > 1) cell.colSpan = span;
  if (rows > 1) cell.rowSpan = rows;
  return cell;
}

// allPeriods: every period of the document, for the count of duties.
function table(doc, group, allPeriods) {
  const periods = group.flatMap((day) => day.periods);
  const grid = el('table', 'print-grid print-grid--timetable');
  const colgroup = grid.appendChild(el('colgroup'));
  colgroup.append(el('col', 'print-grid__name-col'), el('col', 'print-grid__count-col'));
  for (let i = 0; i < periods.length; i++) colgroup.append(el('col'));

  const head = grid.createTHead();
  const title = head.insertRow();
  title.className = 'print-grid__title-row';
  const titleCell = headCell('', 'print-grid__title', periods.length + 2);
  titleCell.append(heading(doc, '감독 시간표'));
  title.append(titleCell);
  const days = head.insertRow();
  days.append(headCell('성명', '', 1, 3), headCell('계', '', 1, 3));
  for (const { date, periods: ofDay } of group) days.append(headCell(dateHeading(date), 'print-grid__day', ofDay.length));
  const names = head.insertRow();
  const times = head.insertRow();
  times.className = 'print-grid__times';
  for (const period of periods) {
    names.append(headCell(String(period.name ?? '')));
    times.append(headCell(periodTimeText(period)));
  }

  const body = grid.createTBody();
  const assignments = mapOf(doc, 'assignments');
  for (const teacher of rosterOf(doc)) {
    const labels = mapOf(assignments, teacher.id);
    const row = body.insertRow();
    row.append(el('th', 'print-grid__name', String(teacher.name ?? '')));
    row.append(el('td', 'print-grid__count', String(allPeriods.filter((p) => isPresent(labels[p.id])).length)));
    for (const period of periods) {
      const label = labels[period.id];
      row.append(el('td', '', isPresent(label) ? label : ''));
    }
  }
  return grid;
}

export function timetableSheet(doc) {
  const sheet = el('div', 'print-timetable');
  const days = periodDays(doc);
  const allPeriods = days.flatMap((day) => day.periods);
  const groups = columnGroups(days);
  for (const group of groups.length ? groups : [[]]) sheet.append(table(doc, group, allPeriods));
  return sheet;
}
