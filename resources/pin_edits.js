// Pinned cells of the result grid: `pins` maps a teacher id to the periods
// whose cell keeps its label (an empty one stays empty) through every
// optimization. Each edit changes the draft document it is given.

import { isMap } from './document_model.js';

export const isPinned = (doc, teacherId, periodId) =>
  isMap(doc.pins) && isMap(doc.pins[teacherId]) && doc.pins[teacherId][periodId] === true;

export const PIN_EDITS = {
  toggle(draft, { teacherId, periodId }) {
    if (!isMap(draft.pins)) draft.pins = {};
    const cells = isMap(draft.pins[teacherId]) ? draft.pins[teacherId] : {};
    if (cells[periodId] === true) delete cells[periodId];
    else cells[periodId] = true;
    if (Object.keys(cells).length > 0) draft.pins[teacherId] = cells;
    else delete draft.pins[teacherId];
  },
};
