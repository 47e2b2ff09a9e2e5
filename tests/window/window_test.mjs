// The desktop program's real window on a virtual 1920x1080 screen with a
// window manager: where it opens, the page-to-program bridge, a real save
// dialog answered from the keyboard, the title bar's buttons and dragging,
// and the exit status after close_window. Then, as a user would: a small
// project built through the pages, saved through the program's dialog, the
// program closed and started again, and the project opened through its
// dialog. Prints the start-up time, the memory of the program's process tree
// and the render times of the set-up and teachers views on a school-sized
// document.
//
// node window_test.mjs PROGRAM SCREENSHOT.png

import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { ROSTER_WINDOW, checkRowWindow } from '../row_window.mjs';
import { schoolDocument } from '../school_document.mjs';
import {
  STEP,
  app,
  call,
  click,
  clickAndWaitForFrame,
  closeWindow,
  launch,
  page,
  port,
  printDurations,
  screenshot,
  setField,
  settle,
  setUp,
  tearDown,
  throughFileDialog,
  treeMemory,
  until,
  waitForStatus,
  waitForGeometry,
  watchFrames,
  windowNamed,
  workDir,
  x11,
} from './window_driver.mjs';

const [program, screenshotPath] = process.argv.slice(2);
const TITLE = '시험감독 배정 프로그램';
const CENTRED = { x: 325, y: 140, w: 1270, h: 800 };
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

// The working copy the program starts from, in the program's own text form,
// so that a save must give back exactly these bytes.
const DOCUMENT = JSON.stringify(
  {
    config: { grades: [1], classes: { 1: 2 }, rules: { fatigueMain: 5 } },
    teachers: [
      { id: 't1', name: '김민수', subject: '국어' },
      { id: 't2', name: '이서연', subject: '수학' },
    ],
    periods: [],
    classSubjects: {},
    assignments: {},
    validation: {},
    memo: '키 순서와 한글이 그대로 남아야 합니다',
  },
  null,
  2,
);

let startupMs;

before(async () => {
  await setUp({ program, screenshotPath, files: { 'timetable_data.json': DOCUMENT } });
  startupMs = await launch();
}, STEP);

after(tearDown);

test('opens centred on the screen at 1270x800', STEP, async () => {
  console.log(`start-up to a ready page: ${startupMs} ms`);
  await waitForGeometry(await windowNamed(TITLE), CENTRED);
});

test('bridge replies, and rejects with the error text', STEP, async () => {
  assert.deepEqual(await call('get_bounds'), { reply: CENTRED });
  assert.deepEqual(await call('no_such_operation'), { error: '알 수 없는 작업입니다: no_such_operation' });
  const rejected = await call('set_bounds', 'left', 0, 1270, 800);
  assert.ok(rejected.error, JSON.stringify(rejected));
  assert.deepEqual(await call('get_bounds'), { reply: CENTRED });
});

test('page shows the working copy', STEP, async () => {
  assert.match(await page.textContent('#summary-list'), /교사2명/);
});

test('page stays within the resource folder', STEP, async () => {
  // The same climb out of the folder and back names a file inside it and one
  // outside; only the first may be served.
  const viaRoot = (file) => `gamdok://app/${'..%2F'.repeat(30)}${encodeURIComponent(file.slice(1))}`;
  const outsideFile = join(workDir, 'outside.svg');
  writeFileSync(outsideFile, readFileSync(join(dirname(program), 'resources', 'icon.svg')));
  const loads = (url) =>
    page.evaluate(
      (url) =>
        new Promise((resolve) => {
          const image = new Image();
          image.onload = () => resolve('served');
          image.onerror = () => resolve('refused');
          image.src = url;
        }),
      url,
    );
  assert.equal(await loads('icon.svg'), 'served');
  assert.equal(await loads(viaRoot(join(dirname(program), 'resources', 'icon.svg'))), 'served');
  assert.equal(await loads(viaRoot(outsideFile)), 'refused');
  assert.equal(await loads(`http://127.0.0.1:${port}/favicon.ico`), 'refused');

  // Nor may the page be left: not for the network, and not for an address
  // of the program's own that names nothing, whose error page would take
  // the interface's place.
  for (const url of [`http://127.0.0.1:${port}/json/version`, 'gamdok://app/missing.html', 'gamdok://app/icon.svg']) {
    await page.evaluate((url) => {
      window.location.href = url;
    }, url);
    await sleep(500);
    assert.equal(page.url(), 'gamdok://app/index.html', url);
    assert.equal(await page.evaluate(() => performance.getEntriesByName('ready').length), 1, url);
  }
});

test('save dialog writes the chosen file and the working copy', STEP, async () => {
  await throughFileDialog('[data-action="save"]', '파일 저장', 'saved.json');
  await waitForStatus('문서를 저장했습니다');

  const chosen = join(workDir, 'saved.json');
  assert.equal(await page.textContent('#status'), `문서를 저장했습니다: ${chosen}`);
  assert.equal(readFileSync(chosen, 'utf8'), DOCUMENT);
  assert.equal(readFileSync(join(workDir, 'timetable_data.json'), 'utf8'), DOCUMENT);
  await page.screenshot({ path: screenshotPath });
});

test('title bar maximises, restores and drags the window', STEP, async () => {
  const windowId = await windowNamed(TITLE);
  await page.click('[data-window="maximize"]', { force: true });
  await waitForGeometry(windowId, { x: 0, y: 0, w: 1920, h: 1080 });
  await page.dblclick('.title-bar__title', { force: true });
  await waitForGeometry(windowId, CENTRED);

  const grab = { x: CENTRED.x + 300, y: CENTRED.y + 18 };
  x11('xdotool', 'mousemove', '--sync', String(grab.x), String(grab.y), 'mousedown', '1');
  for (let step = 1; step <= 10; step++) {
    x11('xdotool', 'mousemove', '--sync', String(grab.x + step * 10), String(grab.y + step * 6));
    await sleep(30);
  }
  x11('xdotool', 'mouseup', '1');
  await waitForGeometry(windowId, { x: CENTRED.x + 100, y: CENTRED.y + 60, w: 1270, h: 800 });
});

// What the user builds in the pages below, as the program must save it (ids
// of periods and teachers aside, which the page makes).
function smallProject({ periodIds, teacherIds }) {
  const teacher = (index, name, changes) => ({
    id: teacherIds[index],
    name,
    subject: '',
    homeroom: '',
    notes: '',
    isMain: true,
    isSub: true,
    isHallway: true,
    isSeparated: false,
    isSpecial: false,
    ...changes,
  });
  return {
    config: {
      grades: [1],
      classes: { 1: 3 },
      special: {},
      separated: {},
      hallways: {},
      subjects: ['국어', '수학'],
      examDates: ['2026-03-10'],
      rules: {},
      invigCounts: {},
    },
    teachers: [
      teacher(0, '김민준', { subject: '국어' }),
      teacher(1, '박지우', { isHallway: false }),
      teacher(2, '정하은', { maxPeriods: 2 }),
    ],
    periods: [
      { id: periodIds[0], date: '2026-03-10', name: '1교시' },
      { id: periodIds[1], date: '2026-03-10', name: '2교시' },
    ],
    classSubjects: { [periodIds[0]]: { 1: '국어' }, [periodIds[1]]: { 1: '수학' } },
    assignments: {},
    validation: {},
  };
}

let projectText;

test('a project built through the pages is saved through the dialog', STEP, async () => {
  await click('[data-action="new"]');
  await waitForStatus('새 프로젝트를 시작했습니다');
  await click('[data-tab="setup"]');

  // A grade of three classes, two subjects, an exam day of two periods.
  await click('[data-intent="addGrade"]');
  await setField('[data-focus="count:classes:1"]', '3');
  await setField('#new-subject', '국어', 'Enter');
  await page.fill('#new-subject', '수학', { force: true });
  await click('[data-intent="addSubject"]');
  await click('[data-intent="addDay"]');
  // Tab moves within a date field: a date is given with Enter.
  await setField('#setup-timetable input[type="date"]', '2026-03-10', 'Enter');
  await click('.day[data-date="2026-03-10"] [data-intent="addPeriod"]');
  const subjectOf = (index) => `.day[data-date="2026-03-10"] tr[data-period]:nth-child(${index + 1}) select`;
  for (const [index, subject] of ['국어', '수학'].entries()) {
    await page.selectOption(subjectOf(index), subject, { force: true });
    await settle();
  }
  assert.match(await page.textContent('#seat-total'), /필요 12자리/);

  // Three teachers, each name typed where the new row puts the cursor.
  await click('[data-tab="teachers"]');
  for (const name of ['김민준', '박지우', '정하은']) {
    await click('[data-intent="add"]');
    await page.keyboard.type(name);
    await page.keyboard.press('Tab');
    await settle();
  }
  // The rows follow the spacer that stands for the rows above them.
  const row = (index) => `#roster .roster__row[data-id]:nth-child(${index + 2})`;
  await setField(`${row(0)} [data-focus^="subject:"]`, '국어');
  await click(`${row(1)} [data-focus^="isHallway:"]`);
  await setField(`${row(2)} [data-focus^="maxPeriods:"]`, '2');

  await throughFileDialog('[data-action="save"]', '파일 저장', 'project.json');
  await waitForStatus('문서를 저장했습니다');
  const path = join(workDir, 'project.json');
  assert.equal(await page.textContent('#status'), `문서를 저장했습니다: ${path}`);
  assert.equal(await page.textContent('.title-bar__document'), 'project.json');

  projectText = readFileSync(path, 'utf8');
  const project = JSON.parse(projectText);
  const periodIds = project.periods.map((p) => p.id);
  const teacherIds = project.teachers.map((t) => t.id);
  for (const id of [...periodIds, ...teacherIds]) assert.match(id, UUID);
  assert.equal(new Set([...periodIds, ...teacherIds]).size, 5);
  assert.deepEqual(project, smallProject({ periodIds, teacherIds }));
});

test('close_window ends the program with status 0', STEP, async () => {
  console.log('memory of the process tree:', JSON.stringify(treeMemory(app.pid)));
  await closeWindow();
});

test('starts again in the same folder, here with a school-sized working copy', STEP, async () => {
  writeFileSync(join(workDir, 'timetable_data.json'), JSON.stringify(schoolDocument(), null, 2));
  console.log(`second start-up to a ready page: ${await launch()} ms`);
  assert.match(await page.textContent('#summary-list'), /교사150명/);
  // The program's settings keep the file last saved, here project.json
  // (whose content this test swapped in the working copy for a larger one).
  assert.equal(await page.textContent('.title-bar__document'), 'project.json');
});

test('render times of the set-up and teachers views on a school-sized document', STEP, async () => {
  // A click on the footer's summary changes nothing: its frame is the scale.
  await watchFrames();
  for (let round = 0; round < 3; round++) {
    for (const tab of ['teachers', 'setup']) await clickAndWaitForFrame(`[data-tab="${tab}"]`, `frame:${tab}`);
    await clickAndWaitForFrame('#summary-list', 'frame:nothing');
  }
  assert.equal(await page.locator('#setup-timetable tr[data-period]').count(), 20);
  console.log('school-sized document (150 teachers, 3 grades x 15 classes, 20 periods), ms in the real window:');
  // The first set-up render is the one at start-up; the first of the
  // teachers view builds its rows, the later ones reuse them.
  await printDurations(['render:setup', 'render:teachers', 'frame:setup', 'frame:teachers', 'frame:nothing']);
  console.log('memory of the process tree:', JSON.stringify(treeMemory(app.pid)));
  // The roster's rows have the height its window counts with in the
  // window's own fonts too.
  await click('[data-tab="teachers"]');
  await checkRowWindow(page, { ...ROSTER_WINDOW, first: 't0', last: 't149', total: 150 });
  await page.screenshot({ path: screenshot('school') });
});

test('the saved project opens through the dialog unchanged', STEP, async () => {
  await throughFileDialog('[data-action="open"]', '파일 열기', 'project.json');
  await waitForStatus('문서를 불러왔습니다');
  assert.deepEqual(await page.locator('#roster [data-focus^="name:"]').evaluateAll((fields) => fields.map((f) => f.value)), [
    '김민준',
    '박지우',
    '정하은',
  ]);
  await click('[data-tab="setup"]');
  assert.deepEqual(await page.locator('#setup-grades tbody th').allTextContents(), ['1학년']);
  assert.deepEqual(await page.locator('#setup-timetable tr[data-period] select').evaluateAll((s) => s.map((f) => f.value)), [
    '국어',
    '수학',
  ]);
  await page.screenshot({ path: screenshot('reopened') });

  // The opened document keeps its file and its name in the title; saved
  // under another name it gives back the saved text.
  assert.equal(await page.textContent('.title-bar__document'), 'project.json');
  await throughFileDialog('[data-action="saveAs"]', '파일 저장', 'reopened.json');
  await waitForStatus('문서를 저장했습니다');
  assert.equal(readFileSync(join(workDir, 'reopened.json'), 'utf8'), projectText);
});

test('the second run ends with status 0 too', STEP, async () => {
  await closeWindow();
});
