// 배정 결과: the teacher × period grid, the periods grouped by day under the
// workbook's day headings, each teacher's duties and workload beside the
// name, and every cell coloured by its label's role class; or, switched,
// the room × period grid of who invigilates where. Teachers and periods
// that a failing check names are marked. A click on a teacher's cell asks
// for a change of that cell (bindCell).
//
// A school's grid has thousands of cells, and laying out and painting them
// costs far more than making them. So only a window of teacher rows around
// the visible part is in the page, spacer rows standing for the others, and
// rows are kept from one render to the next: only those whose content
// changed are replaced, so a tab switch leaves the table as it is and a
// manual change replaces a row or two. Rows have one fixed height for that.

import { box, button, el, patchChildren, withData } from '../dom.js';
import { failureNames } from '../failure_marks.js';
import { gradeOf, parseLabel, roleKey } from '../rules/labels.js';
import { isMap, isPresent, listOf, mapOf } from '../document_model.js';
import { dateHeading, periodDays } from '../rules/periods.js';
import { compareAreas, roomTable } from '../rules/room_table.js';
import { seatLabels } from '../rules/seat_plan.js';
import { RowWindow } from '../row_window.js';
import { loadCounter } from '../rules/teacher_load.js';
import { bindEmptySeats, emptySeatMark, emptySeatRow } from './empty_seat_report.js';
import { PINNED, bindPins } from './pin_cells.js';

// Role classes as class-name suffixes.
const ROLE_STYLE = { 정: 'main', 부: 'sub', 복도: 'hall', 분리: 'sep', 수업: 'cls', 특수: 'sp' };

// The height of a teacher row in pixels, as style.css sets it.
const ROW_HEIGHT = 22;

const MODES = [
  ['teachers', '교사별'],
  ['rooms', '학급별'],
];

const HINTS = {
  teachers: '칸을 누르면 배정을 바꿀 수 있습니다. 찾기 Ctrl+F, 되돌리기 Ctrl+Z',
  rooms: '학급별 보기에서는 고칠 수 없습니다. 배정을 바꾸려면 교사별 보기에서 칸을 누르세요.',
};

export class ResultView {
  root;
  // Marks what failing checks name: drawn again when only the validation changed.
  showsValidation = true;
  #table;
  #notice = el('span', 'result__notice');
  #stale = false;
  #modes;
  #hint;
  #mode = 'teachers';
  #doc = {};
  // The body of the teacher rows, kept while the room grid is shown.
  #teacherBody = el('tbody');
  // Teacher id → { key, row }: the rows last drawn and what they show.
  #keptRows = new Map();
  // What the period columns were when the rows were drawn.
  #columnsKey = '';
  #spacers = [el('tr', 'result-grid__spacer'), el('tr', 'result-grid__spacer')];
  #window;
  // Teacher id → period id → why the cell fails the verification.
  #cellMarks = {};
  // The name reveal() was last given, null once the document changes.
  #revealed = null;

  constructor(root) {
    this.root = root;
    this.#table = el('table', 'result-grid');
    this.#hint = el('span', 'result__hint');
    this.#modes = box('div', 'result__modes', ...MODES.map(([mode, text]) => button(text, { mode }, 'result__mode')));
    this.#modes.addEventListener('click', (event) => {
      const choice = event.target.closest('[data-mode]');
      if (choice) this.#show(choice.dataset.mode);
    });
    const legend = box(
      'div',
      'result__legend',
      this.#modes,
      ...Object.entries(ROLE_STYLE).map(([role, style]) => el('span', `result__chip role--${style}`, role)),
      this.#hint,
      this.#notice,
    );
    const scroller = box('div', 'result__scroll', this.#table);
    this.#notice.hidden = true;
    this.root.append(legend, scroller);
    // Only the teacher grid keeps a window of rows.
    const moved = () => this.#mode === 'teachers' && this.render(this.#doc);
    this.#window = new RowWindow(scroller, { rowHeight: ROW_HEIGHT, shownRows: 30, moved });
  }

  // handler({ teacherId, periodId }) when a teacher's cell is chosen.
  bindCell(handler) {
    this.#table.addEventListener('click', (event) => {
      const cell = event.target.closest('tr[data-teacher] > td[data-period]');
      if (cell) handler({ teacherId: cell.parentElement.dataset.teacher, periodId: cell.dataset.period });
    });
  }

  // handler({ teacherId, periodId }) when a teacher's cell is to be pinned
  // or freed.
  bindPin(handler) {
    bindPins(this.#table, handler);
  }

  // handler(periodId) when a period's 미배정 mark is clicked.
  bindEmptySeats(handler) {
    bindEmptySeats(this.#table, handler);
  }

  // Brings the teacher row, period or day that `name` (a teacher's name,
  // "date period" or a date) stands for into sight, outlined.
  reveal(name) {
    if (this.#mode !== 'teachers') this.#show('teachers');
    const teachers = listOf(this.#doc, 'teachers').filter(isMap);
    if (this.#window.bringIn(teachers.findIndex((teacher) => String(teacher.name ?? '') === name))) this.render(this.#doc);
    this.#revealed = name;
    this.#outlineRevealed()?.scrollIntoView({ block: 'center', inline: 'center' });
  }

  // Outlines the heading revealed last, if it is drawn; returns it.
  #outlineRevealed() {
    if (this.#revealed === null) return null;
    const name = this.#revealed;
    const target = [...this.#table.querySelectorAll('tr[data-teacher] > th, th[data-named]')].find((cell) =>
      cell.dataset.named === name || (!cell.dataset.named && cell.textContent === name),
    );
    target?.classList.add('is-focused');
    return target ?? null;
  }

  // Marks the cells that fail the verification (cell_marks.js).
  showCellMarks(cells) {
    this.#cellMarks = cells;
    this.render(this.#doc);
  }

  // Outlines the cell { teacherId, periodId } a swap starts from; null for none.
  markSwapSource(cell) {
    for (const marked of this.#table.querySelectorAll('.is-swap-source')) marked.classList.remove('is-swap-source');
    if (!cell) return;
    const selector = `tr[data-teacher="${CSS.escape(cell.teacherId)}"] > td[data-period="${CSS.escape(cell.periodId)}"]`;
    this.#table.querySelector(selector)?.classList.add('is-swap-source');
  }

  // Whether the verification of the plan shown is out of date (ui_state.js).
  showStale(stale) {
    this.#stale = stale;
    this.#showNotice();
  }

  render(doc) {
    // The outline of a revealed heading lasts until the document changes;
    // a redraw of the same document (new cell marks) keeps it.
    if (doc !== this.#doc) this.#revealed = null;
    this.#doc = doc;
    this.#showNotice();
    for (const focused of this.#table.querySelectorAll('.is-focused')) focused.classList.remove('is-focused');
    if (this.root.dataset.mode !== this.#mode) {
      for (const choice of this.#modes.children) choice.setAttribute('aria-pressed', String(choice.dataset.mode === this.#mode));
      this.root.dataset.mode = this.#mode;
      this.#hint.textContent = HINTS[this.#mode];
    }
    const days = periodDays(doc);
    const periods = days.flatMap((day) => day.periods);
    const teachers = listOf(doc, 'teachers').filter(isMap);
    if (teachers.length === 0 || periods.length === 0) {
      this.#table.replaceChildren(
        box('tbody', '', box('tr', '', el('td', 'grid__empty', '교사와 시험 교시를 먼저 입력하세요.'))),
      );
      return;
    }
    const marked = failureNames(doc);
    const dayStarts = new Set(days.map((day) => day.periods[0]));
    const leading = this.#mode === 'teachers' ? ['교사', '총 / 피로도'] : ['학급'];
    const body =
      this.#mode === 'teachers' ? this.#teacherRows(doc, teachers, periods, dayStarts, marked) : this.#roomRows(doc, periods, dayStarts);
    const emptyRow = this.#mode === 'teachers' ? emptySeatRow(doc, periods, dayStarts) : null;
    this.#place(head(leading, days, marked, emptyRow), body);
    this.#outlineRevealed();
  }

  // Puts the heading and the body in the table, each only if it is not
  // there already: a heading that shows the same stays.
  #place(head, body) {
    const table = this.#table;
    if (!table.tHead) table.prepend(head);
    else if (!table.tHead.isEqualNode(head)) table.tHead.replaceWith(head);
    const current = table.tBodies[0];
    if (!current) table.append(body);
    else if (current !== body) current.replaceWith(body);
  }

  // Says when the plan shown is not what the checks last passed: the
  // document changed since, the last run was refused, or checks fail.
  #showNotice() {
    const validation = mapOf(this.#doc, 'validation');
    const hasPlan = Object.keys(mapOf(this.#doc, 'assignments')).length > 0;
    let text = '';
    if (hasPlan && this.#stale) text = '문서가 바뀌었습니다. 아래 배정은 바뀐 설정과 명단으로 아직 검증하지 않았습니다.';
    else if (hasPlan && validation.shortage) text = '마지막 자동 배정은 감독 인원이 부족해 실행되지 않았습니다. 아래는 그 전의 배정입니다.';
    else if (hasPlan && mapOf(validation, 'verify').all_pass === false) text = '이 배정에는 규칙 위반이 있습니다. 검증 탭에서 확인하세요.';
    this.#notice.textContent = text;
    this.#notice.title = text;
    this.#notice.hidden = !text;
  }

  #show(mode) {
    this.#mode = mode;
    this.render(this.#doc);
  }

  // The window of teacher rows in the kept body: a row whose teacher,
  // marking, load and labels are as last drawn is kept, any other made anew.
  #teacherRows(doc, teachers, periods, dayStarts, marked) {
    const columnsKey = JSON.stringify(periods.map((period) => [period.id, dayStarts.has(period)]));
    if (columnsKey !== this.#columnsKey) this.#keptRows.clear();
    this.#columnsKey = columnsKey;
    const { first, end } = this.#window.range(teachers.length);
    const shown = teachers.slice(first, end);
    const assignments = mapOf(doc, 'assignments');
    const pins = mapOf(doc, 'pins');
    const countLoad = loadCounter(doc);
    const drawn = new Map();
    const rows = shown.map((teacher) => {
      const labels = mapOf(assignments, teacher.id);
      const name = String(teacher.name ?? '');
      const { total, workload } = countLoad(labels);
      const isMarked = marked.has(String(teacher.name));
      const cellMarks = mapOf(this.#cellMarks, teacher.id);
      const pinned = mapOf(pins, teacher.id);
      const key = JSON.stringify([name, isMarked, cellMarks, total, workload, periods.map((period) => [labels[period.id] ?? null, pinned[period.id] === true])]);
      const kept = this.#keptRows.get(teacher.id);
      // Teachers that share an id (a hand-edited file) each get a row.
      if (kept?.key === key && !drawn.has(teacher.id)) {
        drawn.set(teacher.id, kept);
        return kept.row;
      }
      const row = teacherRow(teacher.id, name, isMarked, `${total} / ${workload}`, labels, { cellMarks, pinned }, periods, dayStarts);
      if (!drawn.has(teacher.id)) drawn.set(teacher.id, { key, row });
      return row;
    });
    // The rows of teachers out of the window are kept for when it comes back.
    const ids = new Set(teachers.map((teacher) => teacher.id));
    for (const [id, entry] of this.#keptRows) if (!drawn.has(id) && ids.has(id)) drawn.set(id, entry);
    this.#keptRows = drawn;
    const [above, below] = this.#spacers;
    const columns = periods.length + 2;
    setSpacer(above, this.#window.spacerHeight(first), columns);
    setSpacer(below, this.#window.spacerHeight(teachers.length - end), columns);
    patchChildren(this.#teacherBody, [above, ...rows, below]);
    return this.#teacherBody;
  }

  // One row per room or post, those with a seat in any period and those
  // holding a label; each cell heads with the grade's subject and marks the
  // seats nobody holds.
  #roomRows(doc, periods, dayStarts) {
    const held = new Map(roomTable(doc).map(({ area, entries }) => [area, entries]));
    const seats = seatCounts(doc, periods);
    const areas = [...new Set([...held.keys(), ...seats.keys()])].sort(compareAreas);
    const classSubjects = mapOf(doc, 'classSubjects');
    const rows = areas.map((area) => {
      const row = box('tr', '', el('th', 'result-grid__name', area));
      for (const period of periods) {
        const entries = held.get(area)?.get(period.id) ?? [];
        const open = (seats.get(area)?.get(period.id) ?? 0) - entries.length;
        const cell = el('td', 'result-grid__room', entries.join('\n'));
        for (let i = 0; i < open; i++) cell.append(entries.length || i ? '\n' : '', emptySeatMark(period.id));
        const subject = mapOf(classSubjects, period.id)[gradeOf(area)];
        if (subject) cell.dataset.subject = String(subject);
        if (dayStarts.has(period)) cell.classList.add('is-day-start');
        row.append(cell);
      }
      return row;
    });
    return box('tbody', '', ...rows);
  }
}

// A spacer row stands for the teacher rows out of the window, `height` high.
function setSpacer(spacer, height, columns) {
  spacer.style.height = height;
  if (spacer.firstChild?.colSpan !== columns) spacer.replaceChildren(Object.assign(el('td'), { colSpan: columns }));
}

// A teacher's row: the name, the load, then a cell a period, those in
// `cellMarks` (period id → messages) marked with the messages on hover and
// those in `pinned` (period id → true) marked as pinned. Cells take the
// focus on a click, which keeps it across redraws.
function teacherRow(id, name, isMarked, load, labels, { cellMarks, pinned }, periods, dayStarts) {
  const row = withData(el('tr'), { teacher: id });
  if (isMarked) row.classList.add('is-marked');
  // A long name is cut short, whole on hover, rather than widen the column.
  const heading = box('th', 'result-grid__name', el('span', 'result-grid__name-text', name));
  heading.title = name;
  row.append(heading, el('td', 'result-grid__load', load));
  // Thousands of cells: each is made with one class name and no helper.
  for (const period of periods) {
    const label = labels[period.id];
    const cell = document.createElement('td');
    let className = dayStarts.has(period) ? 'result-grid__cell is-day-start' : 'result-grid__cell';
    if (isPresent(label)) {
      className += ` role--${ROLE_STYLE[roleKey(label)]}`;
      cell.textContent = label;
    }
    const reasons = cellMarks[period.id];
    if (Array.isArray(reasons)) {
      className += ' is-broken';
      cell.title = reasons.join('\n');
    }
    if (pinned[period.id] === true) className += PINNED;
    cell.className = className;
    cell.dataset.period = period.id;
    cell.dataset.focus = `${id}\n${period.id}`;
    cell.tabIndex = -1;
    row.append(cell);
  }
  return row;
}

// The two heading rows: the leading columns, then each day's heading over
// its periods' names; then `extra`, a row of its own, when there is one.
function head(leading, days, marked, extra) {
  const dayRow = box('tr', '', ...leading.map((text, i) => el('th', i === 0 ? 'result-grid__name' : 'result-grid__load', text)));
  for (const corner of dayRow.children) corner.rowSpan = 2;
  const periodRow = el('tr');
  for (const day of days) {
    const heading = withData(el('th', 'result-grid__day', dateHeading(day.date)), { named: String(day.date) });
    heading.colSpan = day.periods.length;
    dayRow.append(heading);
    for (const [index, period] of day.periods.entries()) {
      const named = `${period.date} ${period.name}`;
      const th = withData(el('th', 'result-grid__period', String(period.name)), { named });
      if (index === 0) th.classList.add('is-day-start');
      if (marked.has(named)) th.classList.add('is-marked');
      periodRow.append(th);
    }
  }
  return box('thead', '', dayRow, periodRow, ...(extra ? [extra] : []));
}

// Area → period id → the number of seats the area has in the period.
function seatCounts(doc, periods) {
  const counts = new Map();
  for (const period of periods) {
    for (const seat of seatLabels(doc, period.id)) {
      const { area } = parseLabel(seat);
      const byPeriod = counts.get(area) ?? new Map();
      counts.set(area, byPeriod);
      byPeriod.set(period.id, (byPeriod.get(period.id) ?? 0) + 1);
    }
  }
  return counts;
}
