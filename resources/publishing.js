// The bridge operations that hand the plan out: the printouts (printed or
// saved as a PDF), the print-ready workbook and a calendar file for every
// teacher. Each returns its outcome as a status in Korean, as operations.js.

import { call } from './bridge.js';
import { $ } from './dom.js';
import { outcome } from './operations.js';
import { sheetTitle } from './print/heading.js';
import { PRINT_KINDS, drawPrintView } from './print/print_views.js';

// A file name from a title the user typed: no characters that no file
// system takes.
const fileNameOf = (title) => title.replace(/[\\/:*?"<>|]/g, '_');

// Draws the printout `kind` of `doc` into the page's print sheet and prints
// it, through the print dialog or (pdf) into a PDF file the user picks. The
// sheet is emptied after.
export async function printOut(doc, kind, { pdf = false } = {}) {
  const sheet = $('#print-sheet');
  drawPrintView(sheet, kind, doc);
  try {
    await document.fonts.ready;
    const { name } = PRINT_KINDS[kind];
    if (pdf) {
      const reply = await call('save_pdf_dialog', kind, `${fileNameOf(sheetTitle(doc, name))}.pdf`);
      return outcome(reply, 'PDF 저장', ({ path }) => `${name} PDF를 저장했습니다: ${path}`);
    }
    const reply = await call('print_page', kind);
    return outcome(reply, '인쇄', () => `${name}을(를) 인쇄했습니다.`);
  } finally {
    sheet.replaceChildren();
  }
}

export async function exportPrintWorkbook(doc) {
  const reply = await call('export_print_workbook', doc, '시험감독배정_인쇄용.xlsx');
  return outcome(reply, '인쇄용 엑셀 저장', ({ path }) => `인쇄용 엑셀을 저장했습니다: ${path}`);
}

export async function exportCalendars(doc) {
  const reply = await call('export_ics_dialog', doc);
  return outcome(reply, '교사별 일정 파일 저장', ({ folder, files }) => `교사 ${files.length}명의 일정 파일을 저장했습니다: ${folder}`);
}
