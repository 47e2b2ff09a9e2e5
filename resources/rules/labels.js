// Assignment labels judged on screen the way the program judges them: the
// area and role mark of a label, its role class and its grade. Any Unicode
// decimal digit counts as a digit, as it does in the program. A copy of
// parse_label, role_key and grade_of (src/labels/labels.h), held in step by
// tests/label_cases.json.

// The role-only marks: a parenthesised part equal to one of them is the
// label's role mark, not part of its area's name.
const ROLE_ONLY = new Set(['정', '부', '수업', '수']);

// A hallway post: "3학년(복2)" is post 2 of the area "3학년(복)".
const HALLWAY = /^(\p{Nd}+학년\(복도?)(\p{Nd}*)\)$/u;

const LEADING_DIGITS = /^\p{Nd}+/u;

const withoutClosers = (text) => text.replaceAll(')', '');

// { area, mark } of a label; every text has one.
export function parseLabel(label) {
  const hallway = HALLWAY.exec(label);
  if (hallway) return { area: `${hallway[1]})`, mark: hallway[2] };
  if (!label.includes('(')) return { area: label, mark: '' };
  const last = label.lastIndexOf('(');
  const lastPart = withoutClosers(label.slice(last + 1));
  if (ROLE_ONLY.has(lastPart)) return { area: label.slice(0, last), mark: lastPart };
  const first = label.indexOf('(');
  const next = label.indexOf('(', first + 1);
  const firstPart = withoutClosers(label.slice(first + 1, next === -1 ? undefined : next));
  if (ROLE_ONLY.has(firstPart)) return { area: label.slice(0, first), mark: firstPart };
  return { area: label, mark: '' };
}

// The six role classes in statistics column order, as the program's
// ROLE_COL: the mark roleKey gives, the statistics column, the rules key of
// the workload weight and its default, and the heading of the column.
export const ROLE_CLASSES = [
  { mark: '정', column: 'main', weightKey: 'fatigueMain', defaultWeight: 5, heading: '정' },
  { mark: '부', column: 'sub', weightKey: 'fatigueSub', defaultWeight: 3, heading: '부' },
  { mark: '복도', column: 'hall', weightKey: 'fatigueHall', defaultWeight: 2, heading: '복도' },
  { mark: '분리', column: 'sep', weightKey: 'fatigueSep', defaultWeight: 4, heading: '분리' },
  { mark: '수업', column: 'cls', weightKey: 'fatigueClass', defaultWeight: 1, heading: '수업' },
  { mark: '특수', column: 'sp', weightKey: 'fatigueSp', defaultWeight: 4, heading: '특수' },
];

// The tests of the role class in priority order; a label that meets none
// is a main invigilator's.
const ROLE_TESTS = [
  ['(수업)', '수업'],
  ['(정)', '정'],
  ['(부)', '부'],
  ['복', '복도'],
  ['분리', '분리'],
  ['특수', '특수'],
];

export function roleKey(label) {
  return ROLE_TESTS.find(([text]) => label.includes(text))?.[1] ?? '정';
}

// The digits at the very start of a text, unchanged; "" without.
export function gradeOf(text) {
  return LEADING_DIGITS.exec(text)?.[0] ?? '';
}
