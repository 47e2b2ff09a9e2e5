// Printing in the real window: the sample document opened and assigned, the
// exam's title typed in the set-up, then 인쇄 (Ctrl+P): the timetable saved
// as a PDF through the program's save dialog, and the print preview opened
// and closed without printing.
//
// node print_test.mjs PROGRAM SCREENSHOTS.png

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import {
  STEP, answerAsk, answerFileDialog, click, focusWindow, launch, page, screenshot, setField, setUp, tearDown,
  throughFileDialog, waitForStatus, windowNamed, workDir, x11,
} from './window_driver.mjs';

const [program, screenshotPath] = process.argv.slice(2);
const SAMPLE = readFileSync(new URL('../../examples/school.json', import.meta.url));

before(async () => {
  await setUp({ program, screenshotPath, files: { 'school.json': SAMPLE } });
  await launch();
}, STEP);

after(tearDown);

// Opens the print dialog with Ctrl+P and presses `button` for `kind`.
async function printDialog(kind, button) {
  await page.keyboard.press('Control+KeyP');
  await page.waitForSelector('.print-dialog[open]');
  await page.check(`.print-dialog input[value="${kind}"]`, { force: true });
  return page.locator('.print-dialog').getByRole('button', { name: button, exact: true }).click({ force: true });
}

test('the timetable saved as a PDF, and the print preview', { timeout: 90000 }, async () => {
  await throughFileDialog('[data-action="open"]', '파일 열기', 'school.json');
  await waitForStatus('문서를 불러왔습니다');
  await click('[data-action="run"]');
  if (await page.locator('#ask-dialog[open]').count()) await answerAsk('다시 배정');
  await waitForStatus('자동 배정을 마쳤습니다');
  await click('[data-tab="setup"]');
  await setField('[data-focus="exam:title"]', '2026학년도 1학기 기말고사');
  assert.equal(await page.textContent('.title-bar__exam'), '2026학년도 1학기 기말고사');
  await page.screenshot({ path: screenshot('setup') });

  const clicked = printDialog('timetable', 'PDF 저장…');
  await answerFileDialog('파일 저장', 'timetable.pdf');
  await clicked;
  await waitForStatus('감독 시간표 PDF를 저장했습니다');
  const pdf = join(workDir, 'timetable.pdf');
  const info = execFileSync('pdfinfo', [pdf], { encoding: 'utf8' });
  assert.match(info, /Page size:\s+841.92 x 594.96 pts \(A4\)/);
  assert.match(execFileSync('pdftotext', ['-l', '1', pdf, '-'], { encoding: 'utf8' }), /2026학년도 1학기 기말고사 감독 시간표/);
  // The print content is gone from the page again.
  assert.equal(await page.locator('#print-sheet > *').count(), 0);

  await printDialog('timetable', '인쇄…');
  await focusWindow(await windowNamed('인쇄 미리 보기'));
  x11('xdotool', 'key', 'Escape');
  await waitForStatus('인쇄를 취소했습니다.');
});
