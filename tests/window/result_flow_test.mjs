// The result part in the real window, as a user goes through it: the sample
// document opened through the program's dialog, assigned, one cell changed
// by hand through the label picker, and the result workbook written through
// the program's save dialog. Then a school-sized document opened the same
// way and assigned; prints the result grid's render times and those of
// manual changes.
//
// node result_flow_test.mjs PROGRAM SCREENSHOTS.png

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { RESULT_WINDOW, checkRowWindow } from '../row_window.mjs';
import { schoolDocument } from '../school_document.mjs';
import {
  STEP, answerAsk, answerFileDialog, click, clickAndWaitForFrame, closeWindow, launch, page, printDurations,
  screenshot, setUp, tearDown, throughFileDialog, waitForEntry, waitForStatus, watchFrames, workDir,
} from './window_driver.mjs';

const [program, screenshotPath] = process.argv.slice(2);
const SAMPLE = readFileSync(new URL('../../examples/school.json', import.meta.url));

before(async () => {
  const files = { 'school.json': SAMPLE, 'school_sized.json': JSON.stringify(schoolDocument()) };
  await setUp({ program, screenshotPath, files });
  await launch();
}, STEP);

after(tearDown);

const cell = (teacherId, periodId) => `#result-view tr[data-teacher="${teacherId}"] td[data-period="${periodId}"]`;
const status = () => page.textContent('#status');

// Runs the assignment, over the existing one if the program asks.
async function runAssignment() {
  await click('[data-action="run"]');
  if (await page.locator('#ask-dialog[open]').count()) await answerAsk('다시 배정');
  await waitForStatus('자동 배정을 마쳤습니다');
}

// Gives the teacher's cell of the period `label` through the picker, typed
// and confirmed with Enter, and despite the check's reasons if it gives
// any; returns them ([] for none). Waits for the revalidation's report.
async function changeByHand(teacherId, periodId, label) {
  const name = await page.textContent(`#result-view tr[data-teacher="${teacherId}"] > th`);
  await click(cell(teacherId, periodId));
  await page.waitForSelector('#label-dialog[open]');
  await page.fill('#label-dialog .picker__text', label, { force: true });
  await page.keyboard.press('Enter');
  const made = `${name}: ${label} 배정.`;
  await page.waitForFunction((made) => document.querySelector('#ask-dialog').open || document.querySelector('#status').textContent.startsWith(made), made);
  let reasons = [];
  if (await page.locator('#ask-dialog[open]').count()) {
    reasons = (await page.textContent('#ask-dialog .dialog__text')).split('\n').slice(1);
    await answerAsk('그래도 배정');
  }
  await waitForStatus(`${made} 다시 검증했습니다`);
  return reasons;
}

// The rows of a workbook's first sheet as openpyxl reads them (Debian's
// python3, as the excel tests use).
function firstSheet(path) {
  const script = `
import json, sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps([list(row) for row in sheet.iter_rows(values_only=True)], ensure_ascii=False, default=str))
`;
  return JSON.parse(execFileSync('/usr/bin/python3', ['-c', script, path], { encoding: 'utf8' }));
}

test('the sample document: opened, assigned, changed by hand, exported', STEP, async () => {
  await throughFileDialog('[data-action="open"]', '파일 열기', 'school.json');
  await waitForStatus('문서를 불러왔습니다');
  await runAssignment();
  await click('[data-tab="result"]');
  await checkRowWindow(page, { ...RESULT_WINDOW, first: 't01', last: 't60', total: 60 });
  assert.equal(await page.locator('#result-view .result-grid__period').count(), 10);

  // A seat the first teacher has no permission for, given anyway.
  const reasons = await changeByHand('t01', 'p01', '2학년(특수)');
  assert.ok(reasons.includes('[전재원] 특수학급 권한 없음'), reasons.join());
  assert.equal(await status(), '전재원: 2학년(특수) 배정. 다시 검증했습니다: 위반 사항이 있습니다.');
  assert.equal(await page.textContent(cell('t01', 'p01')), '2학년(특수)');
  assert.match(await page.getAttribute(cell('t01', 'p01'), 'class'), /role--sp/);
  assert.match(await page.getAttribute('#result-view tr[data-teacher="t01"]', 'class'), /is-marked/);
  await page.screenshot({ path: screenshot('result') });

  // Nothing is published yet, so no changes are counted; the export
  // publishes the plan, and from then on the bar counts changes.
  const changes = () => page.textContent('[data-week="changes"]');
  assert.equal(await changes(), '배포 전');

  // The workbook carries the change: the teacher's row, the first period's column.
  await throughFileDialog('[data-action="export"]', '파일 저장', 'result.xlsx');
  await waitForStatus('결과 엑셀을 저장했습니다');
  await page.waitForFunction(() => document.querySelector('[data-week="changes"]').textContent === '변경 0건');
  const workbook = join(workDir, 'result.xlsx');
  assert.equal(await status(), `결과 엑셀을 저장했습니다: ${workbook}`);
  assert.equal(readFileSync(workbook).subarray(0, 2).toString(), 'PK');
  const rows = firstSheet(workbook);
  const periodColumn = rows.find((row) => row.includes('1교시')).indexOf('1교시');
  assert.equal(rows.find((row) => row[1] === '전재원')[periodColumn], '2학년(특수)');
});

test('a school-sized document: result grid render and manual-change times', STEP, async () => {
  // The changes above are given up for the other document, and the grid is
  // first drawn when its tab is chosen after the run: the first time it is
  // built, later it is kept.
  await click('[data-tab="setup"]');
  await click('[data-action="open"]');
  const discarded = answerAsk('저장하지 않음');
  await answerFileDialog('파일 열기', 'school_sized.json');
  await discarded;
  await waitForStatus('문서를 불러왔습니다');
  await runAssignment();
  await page.evaluate(() => performance.clearMeasures());

  await watchFrames();
  for (let round = 0; round < 3; round++) {
    for (const tab of ['result', 'setup']) await clickAndWaitForFrame(`[data-tab="${tab}"]`, `frame:${tab}`);
    await clickAndWaitForFrame('#summary-list', 'frame:nothing');
  }
  await click('[data-tab="result"]');
  const rows = await page.locator('#result-view tr[data-teacher]').count();
  assert.ok(rows < 60, `${rows} rows in the page`);
  assert.equal(await page.locator('#result-view .result-grid__cell').count(), rows * 20);
  console.log('school-sized document (150 teachers, 3 grades x 15 classes, 20 periods), ms in the real window:');
  await printDurations(['render:result', 'frame:result', 'frame:nothing']);
  await page.evaluate(() => performance.clearMeasures());

  // A manual change, from the user's last word on it (the picker's Enter,
  // or the question's answer when the check gives reasons) to the frame
  // after the status line reports the revalidation: the edit, the grid's
  // renders and the revalidation ("frame:change"). The check before comes
  // on top ("check").
  await page.evaluate(() => {
    const status = document.querySelector('#status');
    let start;
    const begin = () => {
      start = performance.now();
    };
    document.querySelector('#label-dialog').addEventListener('submit', begin, true);
    document.querySelector('#ask-dialog').addEventListener('click', begin, true);
    new MutationObserver(() => {
      if (start === undefined || !status.textContent.includes('다시 검증했습니다')) return;
      const from = start;
      start = undefined;
      requestAnimationFrame(() => setTimeout(() => performance.measure('frame:change', { start: from })));
    }).observe(status, { childList: true, characterData: true, subtree: true });
  });
  // Each time one teacher is given the seat that another holds in the
  // period of the other's first duty.
  for (const [holder, taker] of [
    ['t5', 't6'],
    ['t21', 't22'],
    ['t37', 't38'],
  ]) {
    const seat = page.locator(`#result-view tr[data-teacher="${holder}"] .result-grid__cell:not(:empty)`).first();
    const [periodId, label] = [await seat.getAttribute('data-period'), await seat.textContent()];
    await waitForEntry('frame:change', () => changeByHand(taker, periodId, label));
    assert.equal(await page.textContent(cell(taker, periodId)), label);
  }
  console.log('manual changes, ms in the real window:');
  await printDurations(['check', 'revalidate', 'render:result', 'frame:change']);
  await page.screenshot({ path: screenshot('result_school') });
});

test('closes, giving up the changes, with status 0', STEP, async () => {
  await closeWindow({ discarding: true });
});
