// Changes of the roster (`teachers`). Each edit changes the draft document it
// is given (a copy the store keeps, see store.js).

import { isMap } from './document_model.js';

function teachersOf(draft) {
  if (!Array.isArray(draft.teachers)) draft.teachers = [];
  return draft.teachers;
}

// The permissions a new teacher starts with, typed in or imported alike.
const NEW_PERMISSIONS = { isMain: true, isSub: true, isHallway: true, isSeparated: false, isSpecial: false };

const find = (draft, id) => teachersOf(draft).find((t) => isMap(t) && t.id === id);

export const ROSTER_EDITS = {
  add(draft, { id }) {
    teachersOf(draft).push({
      id,
      name: '',
      subject: '',
      homeroom: '',
      notes: '',
      ...NEW_PERMISSIONS,
    });
  },

  // Imported records come without ids; each gets the one given with it, and
  // the permissions of a teacher added by hand.
  addImported(draft, { records }) {
    for (const { id, record } of records) teachersOf(draft).push({ id, ...record, ...NEW_PERMISSIONS });
  },

  remove(draft, { ids }) {
    draft.teachers = teachersOf(draft).filter((t) => !(isMap(t) && ids.includes(t.id)));
    for (const underTeachers of [draft.assignments, draft.pins]) if (isMap(underTeachers)) for (const id of ids) delete underTeachers[id];
  },

  // value undefined removes the key (an empty limit is no limit).
  field(draft, { id, key, value }) {
    const teacher = find(draft, id);
    if (!teacher) return;
    if (value === undefined) delete teacher[key];
    else teacher[key] = value;
  },

  permission(draft, { ids, key, allowed }) {
    for (const id of ids) {
      const teacher = find(draft, id);
      if (teacher) teacher[key] = allowed;
    }
  },

  // absence null clears the teacher's absence in the period.
  absence(draft, { id, periodId, absence }) {
    const teacher = find(draft, id);
    if (!teacher) return;
    if (!isMap(teacher.absences)) teacher.absences = {};
    if (absence) teacher.absences[periodId] = absence;
    else delete teacher.absences[periodId];
  },
};
