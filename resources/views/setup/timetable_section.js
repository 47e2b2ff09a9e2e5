// 시험 시간표: the exam days, their periods in period order and what each
// grade has in each period: a subject, "수업" (ordinary classes) or nothing.

import { box, button, el, input, select } from '../../dom.js';
import { showInvalid } from '../../fields.js';
import { periodTimesProblem } from '../../rules/clock.js';
import { helpButton } from '../help_dialog.js';
import { examDays, gradeKeys, listOf, mapOf } from '../../document_model.js';
import { periodNumber, sortedPeriods } from '../../rules/periods.js';
import { emptyRow } from '../empty_row.js';

const WEEKDAYS = '일월화수목금토';

// The weekday of a date, marked when it falls on a weekend.
function weekday(date) {
  const day = new Date(`${date}T00:00:00Z`).getUTCDay();
  if (Number.isNaN(day)) return el('span', 'day__weekday', '');
  const weekend = day === 0 || day === 6;
  const node = el('span', `day__weekday${weekend ? ' day__weekday--weekend' : ''}`, `(${WEEKDAYS[day]})${weekend ? ' 주말' : ''}`);
  if (weekend) node.title = '주말입니다. 시험일이 맞는지 확인하세요.';
  return node;
}

// The period's place in its day's order, with a note for a name without a
// number, which goes after the numbered periods.
function orderCell(period, place) {
  const cell = el('td', 'grid__order', `${place}`);
  if (periodNumber(period.name) === 99) {
    cell.append(el('span', 'grid__order-note', ' 번호 없음'));
    cell.title = '이름에 번호가 없는 교시는 그날의 번호 있는 교시 뒤에 놓입니다.';
  }
  return cell;
}

function subjectChoices(doc) {
  const subjects = listOf(mapOf(doc, 'config'), 'subjects').map(String);
  return [['', '없음'], ['수업', '수업'], ...subjects.filter((s) => s !== '수업').map((s) => [s, s])];
}

function periodRow(period, place, grades, choices, classSubjects) {
  const row = el('tr');
  row.dataset.period = period.id;
  row.append(orderCell(period, place));
  const name = input('text', String(period.name ?? ''), {
    edit: 'renamePeriod',
    id: period.id,
    check: 'name',
    focus: `period-name:${period.id}`,
  });
  name.setAttribute('aria-label', '교시 이름');
  row.append(box('td', 'grid__name', name), timesCell(period));
  const subjects = mapOf(classSubjects, period.id);
  for (const grade of grades) {
    const current = subjects[grade] ? String(subjects[grade]) : '';
    const field = select(choices, current, { edit: 'periodSubject', id: period.id, grade, focus: `subject:${period.id}:${grade}` });
    field.setAttribute('aria-label', `${period.name} ${grade}학년`);
    field.classList.toggle('field--class-period', current === '수업');
    field.classList.toggle('field--none', current === '');
    row.append(box('td', '', field));
  }
  const remove = button('✕', { intent: 'removePeriod', id: period.id }, 'icon-button icon-button--danger');
  remove.title = '교시 삭제';
  remove.setAttribute('aria-label', '교시 삭제');
  row.append(box('td', 'grid__actions', remove));
  return row;
}

// The period's start and end, marked when they do not make a time span.
function timesCell(period) {
  const [start, end] = ['start', 'end'].map((key) => {
    const field = input('text', String(period[key] ?? ''), { edit: 'periodTime', id: period.id, key, check: 'clock', focus: `${key}:${period.id}` }, 'field field--clock');
    field.placeholder = key === 'start' ? '09:00' : '09:50';
    field.setAttribute('aria-label', key === 'start' ? '시작 시각' : '끝 시각');
    return field;
  });
  const problem = periodTimesProblem(period);
  if (problem) showInvalid(end, problem);
  return box('td', 'grid__times', start, el('span', 'grid__times-dash', '~'), end);
}

function dayBlock(doc, date, periods, grades, choices) {
  const block = el('div', 'day');
  block.dataset.date = date;
  const dateField = input('date', date, { edit: 'changeDayDate', from: date, check: 'date', focus: `day:${date}` });
  dateField.setAttribute('aria-label', '시험일');
  block.append(
    box(
      'div',
      'day__head',
      dateField,
      weekday(date),
      el('span', 'day__count', `${periods.length}개 교시`),
      button('교시 추가', { intent: 'addPeriod', date }),
      button('시험일 삭제', { intent: 'removeDay', date }, 'button button--danger'),
    ),
  );
  const table = el('table', 'grid grid--compact');
  const head = table.createTHead().insertRow();
  for (const text of ['순서', '교시', '시간', ...grades.map((g) => `${g}학년`), '']) head.append(el('th', '', text));
  const body = table.createTBody();
  const classSubjects = mapOf(doc, 'classSubjects');
  for (const [index, period] of periods.entries()) body.append(periodRow(period, index + 1, grades, choices, classSubjects));
  if (periods.length === 0) body.append(emptyRow('교시를 추가하세요.', grades.length + 4));
  block.append(table);
  return block;
}

// dayCache: a Map the caller keeps from one render to the next; a day whose
// periods, subjects and choices have not changed keeps its block, since its
// many choice fields are slow to make.
export function timetableSection(doc, dayCache) {
  const section = el('section', 'card');
  section.id = 'setup-timetable';
  section.append(box('h2', 'card__title', '시험 시간표', helpButton('steps')));
  const grades = gradeKeys(doc);
  const choices = subjectChoices(doc);
  const periods = sortedPeriods(doc);
  const classSubjects = mapOf(doc, 'classSubjects');
  const kept = new Map();
  for (const date of examDays(doc)) {
    const ofDay = periods.filter((p) => p.date === date);
    const signature = JSON.stringify([grades, choices, ofDay, ofDay.map((p) => classSubjects[p.id])]);
    const cached = dayCache.get(date);
    const block = cached?.signature === signature ? cached.block : dayBlock(doc, date, ofDay, grades, choices);
    kept.set(date, { signature, block });
    section.append(block);
  }
  dayCache.clear();
  for (const [date, entry] of kept) dayCache.set(date, entry);
  if (examDays(doc).length === 0) section.append(el('p', 'card__hint', '시험일을 추가하세요.'));
  section.append(box('div', 'card__row', button('시험일 추가', { intent: 'addDay' })));
  return section;
}
