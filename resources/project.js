// Reading the project document without trusting its shape: a key that is
// absent or of another type reads as empty, and every reading rule of the
// document model (set flags, denial flags, integer reading) is applied here
// and nowhere else.

import { ROLE_CLASSES } from './labels.js';

export const isMap = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);
export const mapOf = (doc, key) => (isMap(doc) && isMap(doc[key]) ? doc[key] : {});
export const listOf = (doc, key) => (isMap(doc) && Array.isArray(doc[key]) ? doc[key] : []);

// The duty rule of `assignments`, as the program's duty_label: a value
// records a duty when it is text other than "" and "-".
export const isPresent = (label) => typeof label === 'string' && label !== '' && label !== '-';

// A flag tested for being set: absent, false, 0, empty text and null are not.
export const isSet = (value) => !(value === undefined || value === null || value === false || value === 0 || value === '');

// The isClass flags deny only when they are exactly false.
const isDenied = (value) => value === false;

// Switches of `rules` are on while absent.
export const isSwitchOn = (rules, key) => !(key in rules) || isSet(rules[key]);

// The integer reading of a numeric setting, or NaN when the value has none.
export function readInt(value) {
  if (typeof value === 'boolean') return value ? 1 : 0;
  if (typeof value === 'number') return Number.isFinite(value) ? Math.trunc(value) : NaN;
  if (typeof value === 'string' && /^\s*[+-]?\d+\s*$/.test(value)) return Number.parseInt(value, 10);
  return NaN;
}

// A room count is used as stored: anything but a positive integer gives none.
export const roomCount = (value) => (Number.isInteger(value) && value > 0 ? value : 0);

// maxConsecutive and maxDailyDiff are off at this value and above.
export const FAIRNESS_OFF = 99;

export const RULE_DEFAULTS = {
  ...Object.fromEntries(ROLE_CLASSES.map((role) => [role.weightKey, role.defaultWeight])),
  balanceStrategy: 'FATIGUE',
  maxConsecutive: FAIRNESS_OFF,
  maxDailyDiff: FAIRNESS_OFF,
};

export const INVIG_DEFAULTS = { class: 2, special: 1, separated: 1 };

// A fresh empty project, keys in the order the program writes them.
export function emptyDocument() {
  return {
    config: {
      grades: [],
      classes: {},
      special: {},
      separated: {},
      hallways: {},
      subjects: [],
      examDates: [],
      rules: {},
      invigCounts: {},
    },
    teachers: [],
    periods: [],
    classSubjects: {},
    assignments: {},
    validation: {},
  };
}

// The grades as the text keys of the per-grade maps.
export const gradeKeys = (doc) => listOf(mapOf(doc, 'config'), 'grades').map(String);

// The period's number within its day: the first run of digits, 99 without.
export function periodNumber(name) {
  const digits = String(name ?? '').match(/\d+/);
  return digits ? Number.parseInt(digits[0], 10) : 99;
}

// Texts in code-unit order, as the program orders dates (and without the
// start-up cost of a locale's collation).
const compareText = (a, b) => (a < b ? -1 : a > b ? 1 : 0);

// Periods by date text, then by period number; stable.
export function sortedPeriods(doc) {
  return listOf(doc, 'periods')
    .filter(isMap)
    .map((period, index) => ({ period, index }))
    .sort(
      (a, b) =>
        compareText(String(a.period.date), String(b.period.date)) ||
        periodNumber(a.period.name) - periodNumber(b.period.name) ||
        a.index - b.index,
    )
    .map(({ period }) => period);
}

export const isDateText = (text) =>
  /^\d{4}-\d{2}-\d{2}$/.test(text) && new Date(`${text}T00:00:00Z`).toISOString().startsWith(text);

// The exam days: the dates of the periods and of config.examDates, sorted.
export function examDays(doc) {
  const dates = [
    ...listOf(mapOf(doc, 'config'), 'examDates'),
    ...listOf(doc, 'periods')
      .filter(isMap)
      .map((p) => p.date),
  ];
  return [...new Set(dates.filter((d) => typeof d === 'string'))].sort();
}

// How many duties `assignments` holds, by the duty rule of isPresent.
export function countLabels(assignments) {
  return Object.values(assignments)
    .filter(isMap)
    .flatMap((row) => Object.values(row))
    .filter(isPresent).length;
}

// The role permissions of a teacher record, class supervision once per grade.
export function permissionKeys(doc) {
  return [
    { key: 'isMain', label: '정' },
    { key: 'isSub', label: '부' },
    ...gradeKeys(doc).map((grade) => ({ key: `isClass${grade}`, label: `수업 ${grade}학년` })),
    { key: 'isHallway', label: '복도' },
    { key: 'isSeparated', label: '분리' },
    { key: 'isSpecial', label: '특수' },
  ];
}

export const isAllowed = (teacher, key) => (key.startsWith('isClass') ? !isDenied(teacher[key]) : isSet(teacher[key]));

// "YYYY-MM-DD" of a moment in local time.
export function localDateText(moment) {
  const pad = (n) => String(n).padStart(2, '0');
  return `${moment.getFullYear()}-${pad(moment.getMonth() + 1)}-${pad(moment.getDate())}`;
}

// The day after `date` ("YYYY-MM-DD").
export function dayAfter(date) {
  const next = new Date(`${date}T00:00:00Z`);
  next.setUTCDate(next.getUTCDate() + 1);
  return next.toISOString().slice(0, 10);
}

const WEEKDAYS = ['일', '월', '화', '수', '목', '금', '토'];

// "3월 4일(화)" for "2025-03-04", as the result workbook heads a day; a text
// that is no date is shown as it is.
export function dateHeading(date) {
  const parts = /^(\d{4})-(\d{1,2})-(\d{1,2})$/.exec(String(date));
  if (!parts) return String(date);
  const [year, month, day] = parts.slice(1).map(Number);
  const weekday = new Date(Date.UTC(year, month - 1, day)).getUTCDay();
  return `${month}월 ${day}일(${WEEKDAYS[weekday]})`;
}

// The periods in period order, cut into days: [{ date, periods }].
export function periodDays(doc) {
  const days = [];
  for (const period of sortedPeriods(doc)) {
    if (days.at(-1)?.date !== period.date) days.push({ date: period.date, periods: [] });
    days.at(-1).periods.push(period);
  }
  return days;
}
