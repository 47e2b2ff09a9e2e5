// The seats each period needs and what the roster can give, counted the way
// the automatic assignment counts them before it starts, so that a shortage
// shows while the set-up is edited and not only when a run is refused. A
// copy of the scheduler's slot plan (src/scheduler/slot_plan.h) and of its
// capacity count, held in step by tests/seat_cases.json.

import { INVIG_DEFAULTS, isMap, isSet, listOf, mapOf, readInt, roomCount } from '../document_model.js';
import { sortedPeriods } from './periods.js';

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

// The labels of the seats of one period whose subjects per grade are
// `subjects`, in the order the automatic assignment fills them.
function seatLabelsOf(config, subjects) {
  const labels = [];
  for (const grade of listOf(config, 'grades').map(String)) {
    const subject = subjects[grade];
    if (!subject) continue;
    const classes = roomCount(mapOf(config, 'classes')[grade]);
    const paired = perRoom(invigCount(config, grade, 'class')) === 2;
    for (let c = 1; c <= classes; c++) {
      if (subject === '수업') {
        labels.push(`${grade}-${c}(수업)`);
      } else {
        labels.push(`${grade}-${c}(정)`);
        if (paired) labels.push(`${grade}-${c}(부)`);
      }
    }
    for (const { kind, word } of ROOM_KINDS) {
      const rooms = numberedNames(grade, word, roomCount(mapOf(config, kind)[grade]));
      const roomPaired = perRoom(invigCount(config, grade, kind)) === 2;
      for (const room of rooms) labels.push(...(roomPaired ? [room, `${room}(부)`] : [room]));
    }
    if (subject !== '수업') labels.push(...numberedNames(grade, '복', roomCount(mapOf(config, 'hallways')[grade])));
  }
  return labels;
}

// "2학년(특수)" for a single room or post, "2학년(특수1)", "2학년(특수2)".. for more.
function numberedNames(grade, word, count) {
  return Array.from({ length: count }, (_, i) => `${grade}학년(${word}${count === 1 ? '' : i + 1})`);
}

// The seats of a period (by id) as labels.
export const seatLabels = (doc, periodId) =>
  seatLabelsOf(mapOf(doc, 'config'), mapOf(mapOf(doc, 'classSubjects'), periodId));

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
    day.seats += seatLabelsOf(config, mapOf(classSubjects, period.id)).length;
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
  for (const { kind, word } of ROOM_KINDS) names.push(...numberedNames(grade, word, roomCount(mapOf(config, kind)[grade])));
  return names;
}
