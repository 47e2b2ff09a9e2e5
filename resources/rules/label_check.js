// The label rule check on screen: whether a teacher may hold a label in a
// period (permission, absence, own homeroom class, own subject), by the
// program's rules, so that the label picker can warn before the program is
// asked. The program's own check still decides (check_manual_assignment). A
// copy of check_label (src/labels/labels.h), held in step by
// tests/label_cases.json.

import { gradeOf, parseLabel } from './labels.js';
import { isAllowed, isMap, isSet, isSwitchOn, mapOf } from '../document_model.js';

const PERMISSIONS = [
  ['(정)', 'isMain', () => '정감독 권한 없음'],
  ['(부)', 'isSub', () => '부감독 권한 없음'],
  ['수업', (grade) => `isClass${grade}`, (grade) => `${grade}학년 수업감독 권한 없음`],
  ['복', 'isHallway', () => '복도감독 권한 없음'],
  ['분리', 'isSeparated', () => '분리실 권한 없음'],
  ['특수', 'isSpecial', () => '특수학급 권한 없음'],
];

// An absence target compared as text: 2 as "2".
const targetText = (target) => (target === undefined || target === null ? undefined : String(target));

function absenceNamed(absence, area, grade) {
  if (!isMap(absence) || Object.keys(absence).length === 0) return '';
  const target = targetText(absence.target);
  if (absence.type === 'ALL') return '전체 결시';
  if (absence.type === 'GRADE' && target === grade) return `${target}학년 결시`;
  if (absence.type === 'CLASS' && target === area) return `${target} 결시`;
  return '';
}

// [[category, message]] of giving `label` to `teacher` in period `periodId`;
// [] when the label is acceptable.
export function checkLabel(teacher, periodId, label, classSubjects, rules) {
  const { area } = parseLabel(label);
  const grade = gradeOf(area);
  const problems = [];
  for (const [text, flag, message] of PERMISSIONS) {
    const key = typeof flag === 'function' ? flag(grade) : flag;
    if (label.includes(text) && !isAllowed(teacher, key)) problems.push(['권한', message(grade)]);
  }
  const absence = absenceNamed(mapOf(teacher, 'absences')[periodId], area, grade);
  if (absence) problems.push(['결시', `${absence} 시간대 '${area}' 배정 위반`]);
  if (isSwitchOn(rules, 'excludeHomeroom') && typeof teacher.homeroom === 'string' && teacher.homeroom === area) {
    problems.push(['담임', `본인 담임학급(${area}) 배정 위반`]);
  }
  if (grade && isSwitchOn(rules, 'excludeSubject')) {
    const subject = mapOf(classSubjects, periodId)[grade];
    if (isSet(subject) && subject === teacher.subject) problems.push(['교과', `본인 담당교과(${subject}) 배정 위반`]);
  }
  return problems;
}
