// The roster as a grid of rows: one row per teacher with its text fields,
// permissions, whole-exam absence, limit and absences; rows in the order,
// and filtered by the text, that the teachers view keeps.
//
// Rows are blocks of one fixed height, not table rows, so that only a window
// of them around the visible part needs to be in the page: spacers stand for
// the rows above and below it. A row holds some twenty fields; a school's
// whole roster in the page made every frame of the view cost a hundred
// milliseconds and more.

import { box, button, checkbox, el, input, patchChildren, withData } from '../../dom.js';
import { classNames, gradeKeys, isAllowed, isMap, isSet, listOf, mapOf, permissionKeys } from '../../document_model.js';
import { showInvalid } from '../../fields.js';

const TEXT_COLUMNS = [
  { key: 'name', label: '성명', check: 'name' },
  { key: 'subject', label: '담당교과', check: 'text' },
  { key: 'homeroom', label: '담임', check: 'homeroom' },
  { key: 'notes', label: '참고사항', check: 'text' },
];

// The height of a row in pixels, as .roster__row sets it in style.css.
export const ROW_HEIGHT = 32;

const text = (teacher, key) => (teacher[key] === undefined || teacher[key] === null ? '' : String(teacher[key]));

export function matchesFilter(teacher, filter) {
  if (!filter) return true;
  const needle = filter.toLowerCase();
  return TEXT_COLUMNS.some(({ key }) => text(teacher, key).toLowerCase().includes(needle));
}

export function sortRows(teachers, sort) {
  if (!sort) return teachers;
  const sorted = [...teachers].sort((a, b) => text(a, sort.key).localeCompare(text(b, sort.key), 'ko'));
  return sort.descending ? sorted.reverse() : sorted;
}

function cell(className, ...children) {
  const node = box('div', `roster__cell ${className}`, ...children);
  node.setAttribute('role', 'cell');
  return node;
}

function row(className, cells) {
  const node = box('div', `roster__row ${className}`, ...cells);
  node.setAttribute('role', 'row');
  return node;
}

function headRow(doc, sort, allSelected) {
  const all = checkbox(allSelected, { selectAll: '' });
  all.setAttribute('aria-label', '모두 선택');
  const cells = [cell('roster__cell--center', all)];
  for (const { key, label } of TEXT_COLUMNS) {
    const mark = sort?.key === key ? (sort.descending ? ' ▼' : ' ▲') : '';
    cells.push(cell('', button(`${label}${mark}`, { sort: key }, 'sort-button')));
  }
  const headings = [...permissionKeys(doc).map(({ label }) => label), '전체 결시', '최대 시간', '결시', ''];
  // Two-word headings take two lines: the columns are narrow.
  for (const label of headings) cells.push(cell('roster__cell--center', el('span', '', label.replace(' ', '\n'))));
  for (const c of cells) c.setAttribute('role', 'columnheader');
  return row('roster__row--head', cells);
}

const NO_CLASS = '설정에 없는 학급입니다. 담임 학급 감독 제외 규칙이 이 교사에게 적용되지 않습니다.';

function teacherRow(doc, teacher, selected, homerooms) {
  const id = teacher.id;
  const pick = checkbox(selected, { select: id });
  pick.setAttribute('aria-label', '선택');
  const cells = [cell('roster__cell--center', pick)];
  for (const { key, label, check } of TEXT_COLUMNS) {
    const field = input('text', text(teacher, key), { edit: 'field', id, key, check, focus: `${key}:${id}` });
    field.setAttribute('aria-label', label);
    if (key === 'subject') field.setAttribute('list', 'subject-list');
    if (key === 'homeroom' && field.value && !homerooms.has(field.value)) showInvalid(field, NO_CLASS);
    cells.push(cell('', field));
  }
  for (const { key, label } of permissionKeys(doc)) {
    const flag = checkbox(isAllowed(teacher, key), { edit: 'field', id, key, focus: `${key}:${id}` });
    flag.setAttribute('aria-label', label);
    cells.push(cell('roster__cell--center', flag));
  }
  const absent = checkbox(isSet(teacher.isAbsentAll), { edit: 'field', id, key: 'isAbsentAll', focus: `isAbsentAll:${id}` });
  absent.setAttribute('aria-label', '전체 결시');
  const limit = input('number', text(teacher, 'maxPeriods'), {
    edit: 'field',
    id,
    key: 'maxPeriods',
    check: 'maxPeriods',
    focus: `maxPeriods:${id}`,
  });
  limit.min = '0';
  limit.placeholder = '없음';
  limit.setAttribute('aria-label', '최대 시간');
  const absences = Object.values(mapOf(teacher, 'absences')).filter(isMap).length;
  const remove = button('✕', { intent: 'remove', id }, 'icon-button icon-button--danger');
  remove.title = '삭제';
  remove.setAttribute('aria-label', '삭제');
  cells.push(
    cell('roster__cell--center', absent),
    cell('', limit),
    cell('roster__cell--center', button(absences ? `결시 ${absences}` : '결시', { intent: 'openAbsences', id }, 'small-button')),
    cell('roster__cell--center', remove),
  );
  const classes = [selected ? 'is-selected' : '', absent.checked ? 'is-absent' : ''].join(' ');
  return withData(row(classes, cells), { id });
}

export function createRosterTable() {
  const spacers = [el('div', 'roster__spacer'), el('div', 'roster__spacer')];
  const table = box('div', 'roster', el('div', 'roster__head'), box('div', 'roster__body', ...spacers));
  table.id = 'roster';
  table.setAttribute('role', 'table');
  table.firstChild.setAttribute('role', 'rowgroup');
  table.lastChild.setAttribute('role', 'rowgroup');
  return table;
}

// Shows the rows in the window (a RowWindow) of `rows`, the teacher records
// in order, in a table made by createRosterTable, with spacers in place of
// the others. selected: a Set of ids; cache: a Map the caller keeps from one
// render to the next, so that the row of a teacher that has not changed
// stays in place instead of being built again.
export function renderRoster(table, doc, rows, { sort, selected, cache, rowWindow }) {
  const [head, body] = table.children;
  const allSelected = rows.length > 0 && rows.every((t) => selected.has(t.id));
  const grades = gradeKeys(doc);
  table.style.setProperty('--permission-columns', String(permissionKeys(doc).length));
  const headSignature = `${grades}|${sort?.key}|${sort?.descending}|${allSelected}`;
  if (head.dataset.signature !== headSignature) {
    head.replaceChildren(headRow(doc, sort, allSelected));
    head.dataset.signature = headSignature;
  }
  const classes = classNames(doc);
  const { first, end } = rowWindow.range(rows.length);
  const shown = rows.slice(first, end);
  for (const teacher of shown) {
    const signature = `${grades}|${[...classes]}|${selected.has(teacher.id)}|${JSON.stringify(teacher)}`;
    if (cache.get(teacher.id)?.signature !== signature) {
      cache.set(teacher.id, { signature, row: teacherRow(doc, teacher, selected.has(teacher.id), classes) });
    }
  }
  const ids = new Set(rows.map((t) => t.id));
  for (const id of cache.keys()) if (!ids.has(id)) cache.delete(id);
  const [above, below] = body.querySelectorAll(':scope > .roster__spacer');
  above.style.height = rowWindow.spacerHeight(first);
  below.style.height = rowWindow.spacerHeight(rows.length - end);
  const nodes = [above, ...shown.map((t) => cache.get(t.id).row), below];
  if (rows.length === 0) {
    nodes.push(el('p', 'roster__empty', listOf(doc, 'teachers').length ? '찾는 교사가 없습니다.' : '교사를 추가하거나 명단을 가져오세요.'));
  }
  patchChildren(body, nodes);
}
