// The seats of a period that no teacher holds: what the picker offers and
// what the result marks 미배정.

import { isMap, isPresent, mapOf } from '../document_model.js';
import { seatLabels } from './seat_plan.js';

export function openSeats(doc, periodId) {
  const taken = new Set(
    Object.values(mapOf(doc, 'assignments'))
      .filter(isMap)
      .map((row) => row[periodId])
      .filter(isPresent),
  );
  return seatLabels(doc, periodId).filter((seat) => !taken.has(seat));
}
