// Changes of the exam set-up: `config`, `periods` and `classSubjects`. Each
// edit changes the draft document it is given (a copy the store keeps, see
// store.js) and writes only the keys the change is about.

import { dayAfter, examDays, isMap, localDateText } from './document_model.js';
import { periodNumber } from './rules/periods.js';

// Sets `key` of `record` to `value`, or removes it for an empty value.
function setOrRemove(record, key, value) {
  if (value === undefined || value === '') delete record[key];
  else record[key] = value;
}

// The map under `key`, made when it is absent or not a map.
function mapIn(parent, key) {
  if (!isMap(parent[key])) parent[key] = {};
  return parent[key];
}

function listIn(parent, key) {
  if (!Array.isArray(parent[key])) parent[key] = [];
  return parent[key];
}

const config = (draft) => mapIn(draft, 'config');
const PER_GRADE_MAPS = ['classes', 'special', 'separated', 'hallways', 'invigCounts'];

// Drops the periods that isDropped(period) picks and everything kept under
// their ids: subjects, assignments, pins, absences.
function dropPeriods(draft, isDropped) {
  const dropped = listIn(draft, 'periods').filter((p) => isMap(p) && isDropped(p));
  draft.periods = draft.periods.filter((p) => !dropped.includes(p));
  const underPeriods = [
    draft.classSubjects,
    ...Object.values(isMap(draft.assignments) ? draft.assignments : {}),
    ...Object.values(isMap(draft.pins) ? draft.pins : {}),
    ...(Array.isArray(draft.teachers) ? draft.teachers.map((t) => t?.absences) : []),
  ].filter(isMap);
  for (const { id } of dropped) for (const map of underPeriods) delete map[id];
}

function setExamDates(draft, dates) {
  config(draft).examDates = [...new Set(dates)].sort();
}

export const SETUP_EDITS = {
  count(draft, { kind, grade, value }) {
    mapIn(config(draft), kind)[grade] = value;
  },

  invigCount(draft, { kind, grade, value }) {
    mapIn(mapIn(config(draft), 'invigCounts'), grade)[kind] = value;
  },

  addGrade(draft, { grade }) {
    listIn(config(draft), 'grades').push(Number(grade));
  },

  removeGrade(draft, { grade }) {
    const c = config(draft);
    c.grades = listIn(c, 'grades').filter((g) => String(g) !== grade);
    for (const key of PER_GRADE_MAPS) if (isMap(c[key])) delete c[key][grade];
    for (const subjects of Object.values(mapIn(draft, 'classSubjects'))) if (isMap(subjects)) delete subjects[grade];
  },

  moveGrade(draft, { grade, step }) {
    const grades = listIn(config(draft), 'grades');
    const from = grades.findIndex((g) => String(g) === grade);
    const to = from + step;
    if (from < 0 || to < 0 || to >= grades.length) return;
    [grades[from], grades[to]] = [grades[to], grades[from]];
  },

  addSubject(draft, { name }) {
    const subjects = listIn(config(draft), 'subjects');
    if (!subjects.includes(name)) subjects.push(name);
  },

  removeSubject(draft, { name }) {
    const c = config(draft);
    c.subjects = listIn(c, 'subjects').filter((s) => s !== name);
  },

  // The new day follows the last one; the first is today.
  addDay(draft, { periodId }) {
    const days = examDays(draft);
    const date = days.length ? dayAfter(days[days.length - 1]) : localDateText(new Date());
    setExamDates(draft, [...days, date]);
    listIn(draft, 'periods').push({ id: periodId, date, name: '1교시' });
  },

  changeDayDate(draft, { from, value }) {
    const days = examDays(draft).map((d) => (d === from ? value : d));
    for (const period of listIn(draft, 'periods')) if (isMap(period) && period.date === from) period.date = value;
    setExamDates(draft, days);
  },

  removeDay(draft, { date }) {
    const days = examDays(draft).filter((d) => d !== date);
    dropPeriods(draft, (p) => p.date === date);
    setExamDates(draft, days);
  },

  addPeriod(draft, { date, periodId }) {
    const periods = listIn(draft, 'periods');
    const numbers = periods.filter((p) => isMap(p) && p.date === date).map((p) => periodNumber(p.name) % 99);
    periods.push({ id: periodId, date, name: `${Math.max(0, ...numbers) + 1}교시` });
  },

  renamePeriod(draft, { id, value }) {
    const period = listIn(draft, 'periods').find((p) => isMap(p) && p.id === id);
    if (period) period.name = value;
  },

  removePeriod(draft, { id }) {
    dropPeriods(draft, (p) => p.id === id);
  },

  // An empty subject means the grade has nothing in the period: no entry.
  periodSubject(draft, { id, grade, value }) {
    const subjects = mapIn(mapIn(draft, 'classSubjects'), id);
    if (value) subjects[grade] = value;
    else delete subjects[grade];
  },

  // The exam's title or school (key "title" or "school").
  examDetail(draft, { key, value }) {
    setOrRemove(mapIn(draft, 'exam'), key, value);
  },

  // A period's start or end time (key "start" or "end"), "HH:MM".
  periodTime(draft, { id, key, value }) {
    const period = listIn(draft, 'periods').find((p) => isMap(p) && p.id === id);
    if (period) setOrRemove(period, key, value);
  },

  rule(draft, { key, value }) {
    mapIn(config(draft), 'rules')[key] = value;
  },

  // A setting of the program's own under `config`, beside the rules.
  setting(draft, { key, value }) {
    config(draft)[key] = value;
  },
};
