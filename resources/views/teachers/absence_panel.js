// The side panel of one teacher's absences: per period none, the whole
// period (전체), one grade (학년) or one room (학급).

import { box, button, el, select, withData } from '../../dom.js';
import { gradeKeys, mapOf } from '../../document_model.js';
import { sortedPeriods } from '../../rules/periods.js';
import { roomNames } from '../../rules/seat_plan.js';

const TYPES = [
  ['', '출석'],
  ['ALL', '전체'],
  ['GRADE', '학년'],
  ['CLASS', '학급'],
];

// What the targets of an absence type may be, as [value, text] pairs.
function targetChoices(doc, type) {
  const grades = gradeKeys(doc);
  if (type === 'GRADE') return grades.map((g) => [g, `${g}학년`]);
  if (type === 'CLASS') return grades.flatMap((g) => roomNames(mapOf(doc, 'config'), g)).map((r) => [r, r]);
  return [];
}

// The absence record that choosing `type` (and `target`) gives; a grade is
// stored as a number, as config.grades holds it.
export function absenceFor(doc, type, target) {
  if (!type) return null;
  if (type === 'ALL') return { type };
  const value = target ?? targetChoices(doc, type)[0]?.[0] ?? '';
  return { type, target: type === 'GRADE' && /^\d+$/.test(value) ? Number(value) : value };
}

function periodRow(doc, teacher, period) {
  const absence = mapOf(mapOf(teacher, 'absences'), period.id);
  const type = typeof absence.type === 'string' ? absence.type : '';
  const data = { absence: 'type', period: period.id, focus: `absence:${period.id}` };
  const typeField = select(TYPES, type, data);
  typeField.setAttribute('aria-label', `${period.date} ${period.name} 결시`);
  const row = withData(box('li', `absence${type ? ' absence--set' : ''}`, el('span', 'absence__period', `${period.date} ${period.name}`), typeField), {
    period: period.id,
  });
  const choices = targetChoices(doc, type);
  if (type === 'GRADE' || type === 'CLASS') {
    const target = absence.target === undefined ? '' : String(absence.target);
    const targetField = select(choices, target, { absence: 'target', period: period.id, focus: `absence-target:${period.id}` });
    targetField.setAttribute('aria-label', '결시 대상');
    row.append(targetField);
  }
  return row;
}

export function absencePanel(doc, teacher) {
  const panel = el('aside', 'side-panel');
  panel.id = 'absence-panel';
  panel.dataset.teacher = teacher.id;
  const close = button('✕', { intent: 'closeAbsences' }, 'icon-button');
  close.title = '닫기';
  close.setAttribute('aria-label', '결시 창 닫기');
  panel.append(box('div', 'side-panel__head', el('h2', 'card__title', `결시: ${teacher.name || '(이름 없음)'}`), close));
  const periods = sortedPeriods(doc);
  if (periods.length === 0) {
    panel.append(el('p', 'card__hint', '설정에서 시험 시간표를 먼저 만드세요.'));
    return panel;
  }
  panel.append(box('ul', 'absences', ...periods.map((period) => periodRow(doc, teacher, period))));
  return panel;
}
