// The desktop program's real window on a virtual 1920x1080 screen with a
// window manager: where it opens, the page-to-program bridge, a real save
// dialog answered from the keyboard, the title bar's buttons and dragging,
// and the exit status after close_window. Prints the start-up time and the
// memory of the program's process tree.
//
// node window_test.mjs PROGRAM DEBUG_PORT SCREENSHOT.png

import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { chromium } from 'playwright-core';

const [program, port, screenshotPath] = process.argv.slice(2);
const TITLE = '시험감독 배정 프로그램';
const CENTRED = { x: 325, y: 140, w: 1270, h: 800 };
// A step that hangs fails on its own instead of stalling the whole run.
const STEP = { timeout: 30000 };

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

const children = [];
let workDir;
let env;
let app;
let exited;
let browser;
let page;
let startupMs;

async function until(what, probe, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  let lastError;
  for (;;) {
    try {
      const value = await probe();
      if (value) return value;
    } catch (error) {
      lastError = error;
    }
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}${lastError ? `: ${lastError.message}` : ''}`);
    await sleep(100);
  }
}

function x11(command, ...args) {
  return execFileSync(command, args, { env, encoding: 'utf8', timeout: 10000 }).trim();
}

function start(command, args, options = {}) {
  const child = spawn(command, args, { env, stdio: 'ignore', ...options });
  children.push(child);
  return child;
}

async function startXvfb() {
  const xvfb = start('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  return new Promise((resolve, reject) => {
    let text = '';
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(`:${text.trim()}`);
    });
    xvfb.on('exit', (code) => reject(new Error(`Xvfb ended with ${code}`)));
  });
}

// The visible window whose whole title is `title`.
function windowNamed(title) {
  return until(`a window titled ${title}`, () => x11('xdotool', 'search', '--onlyvisible', '--name', `^${title}$`).split('\n')[0]);
}

function geometry(windowId) {
  const info = x11('xwininfo', '-id', windowId);
  const read = (label) => Number(info.match(new RegExp(`${label}:\\s+(-?\\d+)`))[1]);
  return { x: read('Absolute upper-left X'), y: read('Absolute upper-left Y'), w: read('Width'), h: read('Height') };
}

function waitForGeometry(windowId, expected) {
  return until(`geometry ${JSON.stringify(expected)}`, () => {
    const now = geometry(windowId);
    return Object.keys(expected).every((key) => now[key] === expected[key]);
  });
}

function call(name, ...args) {
  return page.evaluate(
    async ([name, args]) => {
      const { call } = await import('./bridge.js');
      return call(name, ...args).then(
        (reply) => ({ reply }),
        (error) => ({ error: error.message }),
      );
    },
    [name, args],
  );
}

async function clickAndWaitForStatus(selector, pattern) {
  await page.click(selector, { force: true });
  await page.waitForFunction((source) => new RegExp(source).test(document.querySelector('#status').textContent), pattern.source);
}

// Proportional set size (each shared page divided among its sharers) and
// resident set size of the program and every process it started.
function treeMemory(rootPid) {
  const childrenOf = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      childrenOf.set(parent, [...(childrenOf.get(parent) ?? []), Number(entry)]);
    } catch {
      // The process ended while we looked.
    }
  }
  const pids = [rootPid];
  for (let i = 0; i < pids.length; i++) pids.push(...(childrenOf.get(pids[i]) ?? []));
  let pss = 0;
  let rss = 0;
  for (const pid of pids) {
    const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    pss += Number(rollup.match(/^Pss:\s+(\d+)/m)[1]);
    rss += Number(rollup.match(/^Rss:\s+(\d+)/m)[1]);
  }
  return { processes: pids.length, pssMiB: Math.round(pss / 1024), rssMiB: Math.round(rss / 1024) };
}

before(async () => {
  const debugUrl = `http://127.0.0.1:${port}`;
  await assert.rejects(fetch(`${debugUrl}/json/version`), `port ${port} is taken by another program`);

  workDir = mkdtempSync(join(tmpdir(), 'gamdok-window-'));
  writeFileSync(join(workDir, 'timetable_data.json'), DOCUMENT);
  env = { ...process.env };
  env.DISPLAY = await startXvfb();
  start('openbox', []);
  await until('the window manager', () => x11('xprop', '-root', '_NET_SUPPORTING_WM_CHECK').includes('window id'));

  const startedAt = Date.now();
  app = start(program, [], { cwd: workDir, env: { ...env, HOME: workDir }, stdio: ['ignore', 'inherit', 'inherit'] });
  exited = new Promise((resolve) => app.on('exit', (code, signal) => resolve({ code, signal })));

  browser = await until('the debugging port', () => chromium.connectOverCDP(debugUrl, { noDefaults: true }), 30000);
  page = await until('the start page', () =>
    browser.contexts().flatMap((context) => context.pages()).find((p) => p.url().startsWith('gamdok://app/')),
  );
  const readyAt = await page.waitForFunction(() => {
    const [ready] = performance.getEntriesByName('ready');
    return ready && performance.timeOrigin + ready.startTime;
  });
  startupMs = Math.round((await readyAt.jsonValue()) - startedAt);
}, STEP);

after(async () => {
  if (app && app.exitCode === null) app.kill();
  await browser?.close().catch(() => {});
  for (const child of children.reverse()) child.kill();
  if (workDir) rmSync(workDir, { recursive: true, force: true });
});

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

  await page.evaluate((url) => {
    window.location.href = url;
  }, `http://127.0.0.1:${port}/json/version`);
  await sleep(500);
  assert.equal(page.url(), 'gamdok://app/index.html');
  assert.equal(await page.evaluate(() => performance.getEntriesByName('ready').length), 1);
});

test('save dialog writes the chosen file and the working copy', STEP, async () => {
  const saved = page.click('[data-action="save"]', { force: true });
  const dialog = await windowNamed('파일 저장');
  await until('the dialog to take the keyboard', () => {
    x11('xdotool', 'windowactivate', dialog);
    return x11('xdotool', 'getwindowfocus') === dialog;
  });
  x11('xdotool', 'key', 'ctrl+a');
  x11('xdotool', 'type', 'saved.json');
  x11('xdotool', 'key', 'Return');
  await saved;
  await page.waitForFunction(() => document.querySelector('#status').textContent.startsWith('문서를 저장했습니다'));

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

test('close_window ends the program with status 0', STEP, async () => {
  console.log('memory of the process tree:', JSON.stringify(treeMemory(app.pid)));
  // The window may be gone before the click has been acknowledged.
  await page.click('[data-window="close"]', { force: true }).catch((error) => {
    if (!/closed/.test(error.message)) throw error;
  });
  const { code, signal } = await Promise.race([exited, sleep(15000).then(() => ({ signal: 'still running' }))]);
  assert.deepEqual({ code, signal }, { code: 0, signal: null });
});
