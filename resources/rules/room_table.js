// Who invigilates each room or post in each period, as the result
// workbook's per-class sheet lists it: areas in natural order ("1-2" before
// "1-10"), and in each cell the entries "name(role mark)" with the main
// invigilator first. A copy of NaturalKey and sort_entries
// (src/excel/area_order.h), held in step by tests/room_cases.json.

import { digitsValue } from './digits.js';
import { parseLabel } from './labels.js';
import { isMap, isPresent, listOf, mapOf } from '../document_model.js';

const DIGIT_RUNS = /(\p{Nd}+)/u;

// The runs of a text: odd positions hold digit runs.
const runsOf = (text) => text.split(DIGIT_RUNS);

function compareRuns(a, b) {
  for (let i = 0; i < Math.min(a.length, b.length); i++) {
    if (i % 2 === 1) {
      const [x, y] = [digitsValue(a[i]), digitsValue(b[i])];
      if (x !== y) return x < y ? -1 : 1;
    } else {
      const [x, y] = [a[i].toLowerCase(), b[i].toLowerCase()];
      if (x !== y) return x < y ? -1 : 1;
    }
  }
  return a.length - b.length;
}

// Areas in natural order: "1-2" before "1-10".
export const compareAreas = (a, b) => compareRuns(runsOf(a), runsOf(b));

const NUMBERED = /\((\p{Nd}+)\)/u;

// The main invigilator before the second, class supervision next, then
// numbered posts by number; the rest last.
function entryPriority(entry) {
  if (entry.includes('(정)')) return 1;
  if (entry.includes('(부)')) return 2;
  if (entry.includes('(수업)') || entry.includes('(수)')) return 3;
  const numbered = NUMBERED.exec(entry);
  return numbered ? 10 + Number(digitsValue(numbered[1])) : 99;
}

export const compareEntries = (a, b) => entryPriority(a) - entryPriority(b) || (a < b ? -1 : a > b ? 1 : 0);

// [{ area, entries: Map(period id → [entry]) }] of the document's labels.
export function roomTable(doc) {
  const teachers = listOf(doc, 'teachers').filter(isMap);
  const areas = new Map();
  for (const [teacherId, labels] of Object.entries(mapOf(doc, 'assignments'))) {
    const teacher = teachers.find((t) => t.id === teacherId);
    if (!teacher || !isMap(labels)) continue;
    for (const [periodId, label] of Object.entries(labels)) {
      if (!isPresent(label)) continue;
      const { area, mark } = parseLabel(label);
      const entries = areas.get(area) ?? new Map();
      areas.set(area, entries);
      const cell = entries.get(periodId) ?? [];
      cell.push(mark ? `${teacher.name}(${mark})` : String(teacher.name));
      entries.set(periodId, cell);
    }
  }
  const rows = [...areas].map(([area, entries]) => ({ area, runs: runsOf(area), entries }));
  rows.sort((a, b) => compareRuns(a.runs, b.runs));
  for (const { entries } of rows) for (const cell of entries.values()) cell.sort(compareEntries);
  return rows.map(({ area, entries }) => ({ area, entries }));
}
