// The printouts the program makes of the current document. Each kind names
// the sheet and draws it as page content; the paper (A4, the orientation)
// is the program's, which prints the page (see src/app/print_kinds.h). A
// kind with `missing` has nothing to print for some documents: missing(doc)
// says why, '' when there is something.

import { changeSlips, changeSlipsMissing } from './change_slips.js';
import { noticeSlips } from './notice_slips.js';
import { roomSheets } from './room_sheets.js';
import { timetableSheet } from './timetable_sheet.js';

export const PRINT_KINDS = {
  timetable: { name: '감독 시간표', draw: timetableSheet },
  rooms: { name: '고사실별 감독표', draw: roomSheets },
  notices: { name: '개인별 감독 안내', draw: noticeSlips },
  changes: { name: '변경 안내', draw: changeSlips, missing: changeSlipsMissing },
};

// Why the printout `kind` of `doc` would be empty, '' when it would not.
export const printMissing = (kind, doc) => PRINT_KINDS[kind]?.missing?.(doc) ?? '';

// Draws the printout `kind` of `doc` into `root`, in place of what it held.
// Throws for an unknown kind and for a printout with nothing to print.
export function drawPrintView(root, kind, doc) {
  const view = PRINT_KINDS[kind];
  if (!view) throw new Error(`알 수 없는 인쇄 종류입니다: ${kind}`);
  const missing = printMissing(kind, doc);
  if (missing) throw new Error(missing);
  root.dataset.kind = kind;
  root.replaceChildren(view.draw(doc));
}
