// The seats each period needs and what the roster can give, counted the way
// the automatic assignment counts them before it starts, so that a shortage
// shows while the set-up is edited and not only when a run is refused.

import { INVIG_DEFAULTS, isMap, isSet, listOf, mapOf, readInt, roomCount, sortedPeriods } from './project.js';

const ROOM_KINDS = [
  { kind: 'special', word: '특수' },
  { kind: 'separated', word: '분리' },
];

// The invigilator count of a room kind of a grade; an unreadable count is
// taken as the default here, the run itself reports it.
function invigCount(config, grade, kind) {
  const record = mapOf(mapOf(config, 'invigCounts'), grade);
  const value = kind in record ? readInt(record[kind]) : INVIG_DEFAULTS[kind];
  return Number.isNaN(value) ? INVIG_DEFAULTS[kind] : value;
}

const perRoom = (count) => (count >= 2 ? 2 : 1);

// Seats of one period whose subjects per grade are `subjects`.
function seatsOfPeriod(config, subjects) {
  let seats = 0;
  for (const grade of listOf(config, 'grades').map(String)) {
    const subject = subjects[grade];
    if (!subject) continue;
    const classes = roomCount(mapOf(config, 'classes')[grade]);
    seats += subject === '수업' ? classes : classes * perRoom(invigCount(config, grade, 'class'));
    for (const { kind } of ROOM_KINDS) {
      seats += roomCount(mapOf(config, kind)[grade]) * perRoom(invigCount(config, grade, kind));
    }
    if (subject !== '수업') seats += roomCount(mapOf(config, 'hallways')[grade]);
  }
  return seats;
}

function periodsAbsentAll(teacher) {
  return Object.values(mapOf(teacher, 'absences')).filter((a) => isMap(a) && a.type === 'ALL').length;
}

// The most duties a teacher can take; an absent-for-all teacher none.
function teacherCapacity(teacher, periodCount) {
  if (!isMap(teacher) || isSet(teacher.isAbsentAll)) return 0;
  const available = periodCount - periodsAbsentAll(teacher);
  const limit = isSet(teacher.maxPeriods) ? readInt(teacher.maxPeriods) : 0;
  return Math.max(0, limit > 0 ? Math.min(limit, available) : available);
}

// { days: [{ date, periods, seats }], required, available } for the document.
export function seatPlan(doc) {
  const config = mapOf(doc, 'config');
  const classSubjects = mapOf(doc, 'classSubjects');
  const days = new Map();
  for (const period of sortedPeriods(doc)) {
    const day = days.get(period.date) ?? { date: period.date, periods: 0, seats: 0 };
    day.periods += 1;
    day.seats += seatsOfPeriod(config, mapOf(classSubjects, period.id));
    days.set(period.date, day);
  }
  const periodCount = listOf(doc, 'periods').length;
  return {
    days: [...days.values()],
    required: [...days.values()].reduce((sum, day) => sum + day.seats, 0),
    available: listOf(doc, 'teachers').reduce((sum, t) => sum + teacherCapacity(t, periodCount), 0),
  };
}

// The rooms of a grade as their names: classes, special and separated rooms.
export function roomNames(config, grade) {
  const names = [];
  for (let c = 1; c <= roomCount(mapOf(config, 'classes')[grade]); c++) names.push(`${grade}-${c}`);
  for (const { kind, word } of ROOM_KINDS) {
    const count = roomCount(mapOf(config, kind)[grade]);
    for (let i = 1; i <= count; i++) names.push(count === 1 ? `${grade}학년(${word})` : `${grade}학년(${word}${i})`);
  }
  return names;
}
