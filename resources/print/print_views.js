// The printouts the program makes of the current document. Each kind names
// the sheet and draws it as page content; the paper (A4, the orientation)
// is the program's, which prints the page (see src/app/print_kinds.h).

import { noticeSlips } from './notice_slips.js';
import { roomSheets } from './room_sheets.js';
import { timetableSheet } from './timetable_sheet.js';

export const PRINT_KINDS = {
  timetable: { name: '감독 시간표', draw: timetableSheet },
  rooms: { name: '고사실별 감독표', draw: roomSheets },
  notices: { name: '개인별 감독 안내', draw: noticeSlips },
};

// Draws the printout `kind` of `doc` into `root`, in place of what it held.
export function drawPrintView(root, kind, doc) {
  const view = PRINT_KINDS[kind];
  if (!view) throw new Error(`알 수 없는 인쇄 종류입니다: ${kind}`);
  root.dataset.kind = kind;
  root.replaceChildren(view.draw(doc));
}
