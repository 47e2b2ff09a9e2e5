// 변경 안내: a slip for every teacher whose duties changed since the plan
// was published, and for no one else, cut apart as the 개인별 감독 안내
// slips: each changed cell in time order as before → after (date, period,
// time, room and role), then the teacher's duties now.

import { el } from '../dom.js';
import { parseLabel, roleKey } from '../rules/labels.js';
import { changedDuties } from './changed_duties.js';
import { dutyList, periodCells, slipFor, slipGrid } from './notice_slips.js';
import { dutiesOf, ROLE_NAMES } from './print_data.js';

export const NOT_PUBLISHED = '배포한 배정이 없습니다. 먼저 인쇄하거나 내보내세요.';
export const NOTHING_CHANGED = '배포 이후 바뀐 감독이 없습니다.';

// Why `doc` has no change slips to print, '' when it has.
export function changeSlipsMissing(doc) {
  const changed = changedDuties(doc);
  if (changed === null) return NOT_PUBLISHED;
  return changed.length === 0 ? NOTHING_CHANGED : '';
}

// "1-1 정감독" for a label, "(없음)" for no duty.
const dutyText = (label) => (label ? `${parseLabel(label).area} ${ROLE_NAMES[roleKey(label)]}` : '(없음)');

export function changeSlips(doc) {
  const root = el('div', 'print-slips');
  for (const { teacher, cells } of changedDuties(doc) ?? []) {
    const rows = cells.map(({ period, before, after }) => [
      ...periodCells(period),
      el('td', '', dutyText(before)),
      el('td', 'print-slip__arrow', '→'),
      el('td', '', dutyText(after)),
    ]);
    const slip = slipFor(doc, '변경 안내', teacher);
    slip.append(
      el('h3', 'print-slip__caption', '바뀐 감독'),
      slipGrid(['일자', '교시', '시간', '바뀌기 전', '', '바뀐 뒤'], rows),
      el('h3', 'print-slip__caption', '지금 감독'),
      ...dutyList(doc, dutiesOf(doc, teacher)),
    );
    root.append(slip);
  }
  return root;
}
