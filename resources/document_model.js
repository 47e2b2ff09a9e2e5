// The page's reading of the project document, without trusting its shape: a
// key that is absent or of another type reads as empty, and every reading
// rule of the document model (set flags, denial flags, integer reading) is
// applied here and nowhere else, as src/document/document.h does for the
// program.

import { ROLE_CLASSES } from './rules/labels.js';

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

// A teacher's maxPeriods is off at exactly this value, as it is when not set.
export const TEACHER_LIMIT_OFF = 999;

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

// The classes of the set-up by name ("1-1", "1-2"..), as homerooms name them.
export function classNames(doc) {
  const classes = mapOf(mapOf(doc, 'config'), 'classes');
  return new Set(gradeKeys(doc).flatMap((grade) => Array.from({ length: roomCount(classes[grade]) }, (_, i) => `${grade}-${i + 1}`)));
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

// "2025-06-30 18:00": a moment the program records in UTC ("…T09:00:00Z"),
// as the computer's clock showed it; the text unchanged when it is no moment.
export function localMomentText(recorded) {
  const moment = new Date(recorded);
  if (typeof recorded !== 'string' || Number.isNaN(moment.getTime())) return String(recorded);
  const pad = (n) => String(n).padStart(2, '0');
  return `${localDateText(moment)} ${pad(moment.getHours())}:${pad(moment.getMinutes())}`;
}

// The day after `date` ("YYYY-MM-DD").
export function dayAfter(date) {
  const next = new Date(`${date}T00:00:00Z`);
  next.setUTCDate(next.getUTCDate() + 1);
  return next.toISOString().slice(0, 10);
}
