// 필요 인원: seats per exam day and in total against what the roster can
// take, so that a shortage is seen before a run is refused for it; then
// `demand`, the element with the per period and role rows.

import { box, el } from '../../dom.js';
import { helpButton } from '../help_dialog.js';
import { seatPlan } from '../../rules/seat_plan.js';
import { emptyRow } from '../empty_row.js';

export function seatSummary(doc, demand) {
  const plan = seatPlan(doc);
  const section = el('section', 'card');
  section.id = 'setup-summary';
  section.append(box('h2', 'card__title', '필요 인원', helpButton('steps')));
  const table = el('table', 'grid grid--compact');
  const head = table.createTHead().insertRow();
  for (const text of ['시험일', '교시', '감독 자리']) head.append(el('th', '', text));
  const body = table.createTBody();
  for (const day of plan.days) {
    body.append(box('tr', '', el('td', '', day.date), el('td', 'grid__number', `${day.periods}`), el('td', 'grid__number', `${day.seats}`)));
  }
  if (plan.days.length === 0) body.append(emptyRow('시험 시간표가 비어 있습니다.', 3));
  section.append(table);

  const short = plan.required - plan.available;
  const verdict = short > 0 ? `${short}자리 부족` : `여유 ${-short}자리`;
  const total = box(
    'p',
    `seat-total ${short > 0 ? 'seat-total--short' : 'seat-total--ok'}`,
    el('span', '', `필요 ${plan.required}자리`),
    el('span', '', `감독 가능 ${plan.available}자리`),
    el('strong', 'seat-total__verdict', verdict),
  );
  total.id = 'seat-total';
  section.append(total, demand);
  return section;
}
