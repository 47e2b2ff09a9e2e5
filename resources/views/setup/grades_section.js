// 학년과 교실: the grades in order, their room counts and how many
// invigilators each kind of room gets.

import { box, button, el, input, select } from '../../dom.js';
import { helpButton } from '../help_dialog.js';
import { emptyRow } from '../empty_row.js';
import { INVIG_DEFAULTS, gradeKeys, mapOf, readInt } from '../../document_model.js';

const COUNTS = [
  ['classes', '학급 수'],
  ['special', '특수학급'],
  ['separated', '분리 교실'],
  ['hallways', '복도 감독'],
];

const INVIG = [
  ['class', '학급 감독'],
  ['special', '특수 감독'],
  ['separated', '분리 감독'],
];

const PER_ROOM = [
  ['1', '1명'],
  ['2', '2명'],
];

function countField(config, kind, grade) {
  const stored = mapOf(config, kind)[grade];
  const field = input('number', String(stored ?? 0), {
    edit: 'count',
    kind,
    grade,
    check: 'count',
    focus: `count:${kind}:${grade}`,
  });
  field.min = '0';
  field.setAttribute('aria-label', `${grade}학년 ${COUNTS.find(([k]) => k === kind)[1]}`);
  return field;
}

function invigField(config, kind, grade) {
  const record = mapOf(mapOf(config, 'invigCounts'), grade);
  const value = kind in record ? readInt(record[kind]) : INVIG_DEFAULTS[kind];
  const shown = Number.isNaN(value) ? String(record[kind]) : String(Math.min(Math.max(value, 1), 2));
  const field = select(PER_ROOM, shown, { edit: 'invigCount', kind, grade, number: '', focus: `invig:${kind}:${grade}` });
  field.setAttribute('aria-label', `${grade}학년 ${INVIG.find(([k]) => k === kind)[1]} 인원`);
  return field;
}

function gradeRow(config, grade, index, last) {
  const row = el('tr');
  row.dataset.grade = grade;
  row.append(el('th', 'grid__head', `${grade}학년`));
  for (const [kind] of COUNTS) row.append(box('td', '', countField(config, kind, grade)));
  for (const [kind] of INVIG) row.append(box('td', '', invigField(config, kind, grade)));
  const up = button('▲', { intent: 'moveGrade', grade, step: '-1' }, 'icon-button');
  const down = button('▼', { intent: 'moveGrade', grade, step: '1' }, 'icon-button');
  up.title = '위로';
  down.title = '아래로';
  up.disabled = index === 0;
  down.disabled = last;
  const remove = button('삭제', { intent: 'removeGrade', grade }, 'button button--danger');
  row.append(box('td', 'grid__actions', up, down, remove));
  return row;
}

export function gradesSection(doc) {
  const config = mapOf(doc, 'config');
  const grades = gradeKeys(doc);
  const section = el('section', 'card');
  section.id = 'setup-grades';
  section.append(box('h2', 'card__title', '학년과 교실', helpButton('rooms')));

  const table = el('table', 'grid');
  const head = table.createTHead().insertRow();
  for (const text of ['학년', ...COUNTS.map(([, t]) => t), ...INVIG.map(([, t]) => t), '']) head.append(el('th', '', text));
  const body = table.createTBody();
  grades.forEach((grade, index) => body.append(gradeRow(config, grade, index, index === grades.length - 1)));
  if (grades.length === 0) body.append(emptyRow('학년을 추가하세요.', 9));
  section.append(table);

  const next = Math.max(0, ...grades.map(Number).filter(Number.isFinite)) + 1;
  const gradeInput = input('number', String(next), { check: 'grade', focus: 'new-grade', submit: 'addGrade' });
  gradeInput.id = 'new-grade';
  gradeInput.min = '1';
  gradeInput.setAttribute('aria-label', '추가할 학년');
  const adder = el('div', 'card__row');
  adder.append(gradeInput, el('span', '', '학년'), button('학년 추가', { intent: 'addGrade' }));
  section.append(adder);
  return section;
}
