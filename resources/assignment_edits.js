// Manual changes of `assignments`, each applied to a draft of the document
// (Store.edit). An empty label clears the teacher's duty in that period.

import { isMap } from './document_model.js';

function setLabel(draft, teacherId, periodId, label) {
  if (!isMap(draft.assignments)) draft.assignments = {};
  const row = isMap(draft.assignments[teacherId]) ? draft.assignments[teacherId] : {};
  if (label) row[periodId] = label;
  else delete row[periodId];
  draft.assignments[teacherId] = row;
}

export const ASSIGNMENT_EDITS = {
  set(draft, { teacherId, periodId, label }) {
    setLabel(draft, teacherId, periodId, label);
  },
};
