// The real program started on a working copy that is not JSON: it asks
// before any window opens. Enter moves the file aside, beside itself under a
// name with the time, and starts on an empty document; the other answer ends
// the program with the file untouched.
//
// node broken_copy_test.mjs PROGRAM

import assert from 'node:assert/strict';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import {
  STEP,
  call,
  closeWindow,
  focusWindow,
  launch,
  programExit,
  setUp,
  startProgram,
  tearDown,
  windowNamed,
  workDir,
  x11,
} from './window_driver.mjs';

const [program] = process.argv.slice(2);
const TITLE = '시험감독 배정 프로그램';
const BROKEN = '{"teachers": [';

before(() => setUp({ program }), STEP);

after(tearDown);

// Answers the question that comes before the main window with `key`.
async function answerQuestion(key) {
  await focusWindow(await windowNamed(TITLE));
  x11('xdotool', 'key', key);
}

test('Escape ends the program and keeps the broken working copy', STEP, async () => {
  writeFileSync(join(workDir, 'timetable_data.json'), BROKEN);
  await startProgram();
  await answerQuestion('Escape');
  assert.deepEqual(await programExit(), { code: 1, signal: null });
  assert.deepEqual(readdirSync(workDir).filter((name) => name.startsWith('timetable_data')), ['timetable_data.json']);
  assert.equal(readFileSync(join(workDir, 'timetable_data.json'), 'utf8'), BROKEN);
});

test('Enter moves the broken working copy aside and starts empty', STEP, async () => {
  const started = launch();
  await answerQuestion('Return');
  await started;
  const names = readdirSync(workDir).filter((name) => name.startsWith('timetable_data'));
  assert.equal(names.length, 1, names.join());
  assert.match(names[0], /^timetable_data\.손상-\d{8}-\d{6}\.json$/);
  assert.equal(readFileSync(join(workDir, names[0]), 'utf8'), BROKEN);
  const { reply } = await call('get_initial_data');
  assert.deepEqual(Object.keys(reply), ['config', 'teachers', 'periods', 'classSubjects', 'assignments', 'validation']);
  await closeWindow();
});
