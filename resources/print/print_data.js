// What the printouts read from the document: the exam's title and school,
// the print settings, and each teacher's duties in time order.

import { isMap, isPresent, listOf, mapOf } from '../document_model.js';
import { gradeOf, parseLabel, ROLE_CLASSES, roleKey } from '../rules/labels.js';
import { sortedPeriods } from '../rules/periods.js';

// The role of a duty as a slip names it.
export const ROLE_NAMES = { 정: '정감독', 부: '부감독', 복도: '복도 감독', 분리: '분리실 감독', 수업: '수업 감독', 특수: '특수실 감독' };

const textOf = (value) => (typeof value === 'string' ? value.trim() : '');

// { title, school } of the document's `exam`; '' for what it lacks.
export function examDetails(doc) {
  const exam = mapOf(doc, 'exam');
  return { title: textOf(exam.title), school: textOf(exam.school) };
}

// The print settings under config.printing: whether a teacher without duties
// gets a slip, and whether the room sheets start a page for every day.
export const PRINT_SETTINGS = { slipsWithoutDuties: true, roomSheetPerDay: false };

export function printSettings(doc) {
  const stored = mapOf(mapOf(doc, 'config'), 'printing');
  const settings = { ...PRINT_SETTINGS };
  for (const key of Object.keys(settings)) if (typeof stored[key] === 'boolean') settings[key] = stored[key];
  return settings;
}

// Keeps `settings` in the draft document (see store.js), other keys of
// config.printing unchanged.
export function storePrintSettings(draft, settings) {
  if (!isMap(draft.config)) draft.config = {};
  draft.config.printing = { ...mapOf(draft.config, 'printing'), ...settings };
}

// The subject the grade of `area` has in the period, '' when none.
export function subjectOf(doc, periodId, area) {
  const subject = mapOf(mapOf(doc, 'classSubjects'), periodId)[gradeOf(area)];
  return typeof subject === 'string' ? subject : '';
}

// The teachers of the roster that have an id.
export const rosterOf = (doc) => listOf(doc, 'teachers').filter((t) => isMap(t) && typeof t.id === 'string');

// The duties of one teacher in period order: [{ period, label, area, role }],
// role being the role class ("정", "복도"...).
export function dutiesOf(doc, teacher) {
  const labels = mapOf(mapOf(doc, 'assignments'), teacher.id);
  return sortedPeriods(doc)
    .filter((period) => isPresent(labels[period.id]))
    .map((period) => {
      const label = labels[period.id];
      return { period, label, area: parseLabel(label).area, role: roleKey(label) };
    });
}

// "정감독 2, 부감독 1": the duties counted by role, in the statistics' order.
export function roleCounts(duties) {
  return ROLE_CLASSES.map(({ mark }) => [ROLE_NAMES[mark], duties.filter((d) => d.role === mark).length])
    .filter(([, count]) => count > 0)
    .map(([name, count]) => `${name} ${count}`)
    .join(', ');
}
