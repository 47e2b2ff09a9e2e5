// The duties changed since the plan was published, per teacher: the page's
// copy of the teachers' half of plan_changes (src/history/plan_changes.h),
// applied as changes_since_published applies it: from the assignments kept
// under `published` to the document's own. Pure; never fails.

import { isMap, isPresent, listOf, mapOf } from '../document_model.js';
import { sortedPeriods } from '../rules/periods.js';

// Each id once, in the order met: the records of `list` with a text id,
// then the keys of `maps` that no record has, as records { id, name: id }.
function byId(list, maps) {
  const records = new Map();
  for (const record of list) {
    if (isMap(record) && typeof record.id === 'string' && !records.has(record.id)) records.set(record.id, record);
  }
  for (const map of maps) {
    for (const id of Object.keys(map)) if (!records.has(id)) records.set(id, { id, name: id });
  }
  return [...records.values()];
}

const dutyIn = (plan, teacherId, periodId) => {
  const label = mapOf(plan, teacherId)[periodId];
  return isPresent(label) ? label : '';
};

// null when the document keeps no published plan. Otherwise the teachers
// whose duties differ, roster first and then those only the plans know
// (named by their id): [{ teacher, cells: [{ period, before, after }] }],
// cells in period order with '' for no duty. A period only the plans know
// is { id, name: id }.
export function changedDuties(doc) {
  if (!isMap(doc?.published)) return null;
  const before = mapOf(doc.published, 'assignments');
  const after = mapOf(doc, 'assignments');
  const teachers = byId(listOf(doc, 'teachers'), [after, before]);
  const periods = byId(sortedPeriods(doc), [...Object.values(after), ...Object.values(before)].filter(isMap));

  const changed = [];
  for (const teacher of teachers) {
    const cells = periods
      .map((period) => ({ period, before: dutyIn(before, teacher.id, period.id), after: dutyIn(after, teacher.id, period.id) }))
      .filter((cell) => cell.before !== cell.after);
    if (cells.length) changed.push({ teacher, cells });
  }
  return changed;
}
