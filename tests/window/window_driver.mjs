// Drives the desktop program's real window as a user would: a virtual
// screen (1920x1080 unless a test asks for another) with a window manager, the program started in a working
// folder of its own, its page reached over the test build's debugging port,
// and the program's real file dialogs answered from the keyboard. Each start
// of the program gets a debugging port that was free a moment before, so
// that tests may run beside each other.
//
// setUp() once before the tests and tearDown() after them; launch() starts
// the program (again). `page`, `browser`, `app` and `workDir` are those of
// the program running now.

import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { chromium } from 'playwright-core';

// A step that hangs fails on its own instead of stalling the whole run.
export const STEP = { timeout: 30000 };

export let workDir;
export let app;
export let browser;
export let page;
// The debugging port of the program running now.
export let port;

const children = [];
let program;
let screenshotPath;
let env;
let exited;

export async function until(what, probe, timeoutMs = 20000) {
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

export function x11(command, ...args) {
  return execFileSync(command, args, { env, encoding: 'utf8', timeout: 10000 }).trim();
}

function start(command, args, options = {}) {
  const child = spawn(command, args, { env, stdio: 'ignore', ...options });
  children.push(child);
  return child;
}

async function startXvfb(screen) {
  const xvfb = start('Xvfb', ['-displayfd', '3', '-screen', '0', `${screen}x24`, '-nolisten', 'tcp'], {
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

// The virtual screen ("WIDTHxHEIGHT"), its window manager and a fresh
// working folder holding `files` ({ name: content }). options: { program,
// screenshotPath } from the test's command line.
export async function setUp({ files = {}, screen = '1920x1080', ...options }) {
  ({ program, screenshotPath } = options);
  workDir = mkdtempSync(join(tmpdir(), 'gamdok-window-'));
  for (const [name, content] of Object.entries(files)) writeFileSync(join(workDir, name), content);
  env = { ...process.env };
  env.DISPLAY = await startXvfb(screen);
  start('openbox', []);
  await until('the window manager', () => x11('xprop', '-root', '_NET_SUPPORTING_WM_CHECK').includes('window id'));
}

export async function tearDown() {
  if (app && app.exitCode === null) app.kill();
  await browser?.close().catch(() => {});
  for (const child of children.reverse()) child.kill();
  if (workDir) rmSync(workDir, { recursive: true, force: true });
}

// Screenshots are named after the one on the command line: "-name" added.
export const screenshot = (name) => screenshotPath.replace(/(\.png)?$/, `-${name}.png`);

// A port of 127.0.0.1 that the system has just handed out and taken back.
function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Starts the program in the working folder, without waiting for anything.
export async function startProgram() {
  if (app && app.exitCode === null && app.signalCode === null) {
    app.kill(); // left running by a failed step before
    await exited;
  }
  port = await freePort();
  app = start(program, [], {
    cwd: workDir,
    env: { ...env, HOME: workDir, GAMDOK_DEBUG_PORT: String(port) },
    stdio: ['ignore', 'inherit', 'inherit'],
  });
  const running = app;
  exited = new Promise((resolve) => running.on('exit', (code, signal) => resolve({ code, signal })));
}

// { code, signal } of the program once it has ended.
export const programExit = () => exited;

// Starts the program in the working folder and connects to its page;
// returns the time from the start to a ready page.
export async function launch() {
  const startedAt = Date.now();
  await startProgram();
  const debugUrl = `http://127.0.0.1:${port}`;
  browser = await until('the debugging port', () => chromium.connectOverCDP(debugUrl, { noDefaults: true }), 30000);
  page = await until('the start page', () =>
    browser.contexts().flatMap((context) => context.pages()).find((p) => p.url().startsWith('gamdok://app/')),
  );
  // A step that fails says which, well within the test's own time.
  page.setDefaultTimeout(10000);
  const readyAt = await page.waitForFunction(() => {
    const [ready] = performance.getEntriesByName('ready');
    return ready && performance.timeOrigin + ready.startTime;
  });
  return Math.round((await readyAt.jsonValue()) - startedAt);
}

// The visible window whose whole title is `title`.
export function windowNamed(title) {
  return until(`a window titled ${title}`, () => x11('xdotool', 'search', '--onlyvisible', '--name', `^${title}$`).split('\n')[0]);
}

const isVisible = (title) => {
  try {
    return x11('xdotool', 'search', '--onlyvisible', '--name', `^${title}$`) !== '';
  } catch {
    return false; // xdotool search fails when nothing matches
  }
};

// The position and size of the X window `windowId`.
export function geometry(windowId) {
  const info = x11('xwininfo', '-id', windowId);
  const read = (label) => Number(info.match(new RegExp(`${label}:\\s+(-?\\d+)`))[1]);
  return { x: read('Absolute upper-left X'), y: read('Absolute upper-left Y'), w: read('Width'), h: read('Height') };
}

export function waitForGeometry(windowId, expected) {
  return until(`geometry ${JSON.stringify(expected)}`, () => {
    const now = geometry(windowId);
    return Object.keys(expected).every((key) => now[key] === expected[key]);
  });
}

// Calls the bridge operation `name` from the page: { reply } or { error }.
export function call(name, ...args) {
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

// Gives the keyboard to the X window `windowId`.
export function focusWindow(windowId) {
  return until('the window to take the keyboard', () => {
    x11('xdotool', 'windowactivate', windowId);
    return x11('xdotool', 'getwindowfocus') === windowId;
  });
}

// Answers the program's file dialog titled `title` from the keyboard: the
// file name typed over the proposed one, then Enter.
export async function answerFileDialog(title, fileName) {
  await focusWindow(await windowNamed(title));
  x11('xdotool', 'key', 'ctrl+a');
  x11('xdotool', 'type', fileName);
  x11('xdotool', 'key', 'Return');
  await until(`the dialog ${title} to close`, () => !isVisible(title));
}

// Clicks what opens a file dialog (the page waits for the dialog's answer)
// and answers the dialog with `fileName`.
export async function throughFileDialog(selector, title, fileName) {
  const clicked = page.click(selector, { force: true });
  await answerFileDialog(title, fileName);
  await clicked;
}

// Waits until a change has been drawn: views redraw on the next frame.
export const settle = () => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve))));

export async function click(selector) {
  await page.click(selector, { force: true });
  await settle();
}

// Types into a field and leaves it, as a user does. The keys go to the page,
// not to a located element: for Playwright the navigation that the resource
// folder test has the page refuse never finishes, and an element action
// would wait for it.
export async function setField(selector, value, leaveBy = 'Tab') {
  await page.fill(selector, value, { force: true });
  await page.keyboard.press(leaveBy);
  await settle();
}

export function waitForStatus(text, options) {
  return page.waitForFunction((text) => document.querySelector('#status').textContent.startsWith(text), text, options);
}

// Answers the page's own question dialog with the button labelled `label`.
export async function answerAsk(label) {
  await page.locator('#ask-dialog').getByRole('button', { name: label, exact: true }).click({ force: true });
  await settle();
}

// Closes the window with the title bar's button, giving up unsaved changes
// when `discarding`; the program must end with 0.
export async function closeWindow({ discarding = false } = {}) {
  // The window may be gone before a click has been acknowledged.
  const untilClosed = (clicked) =>
    clicked.catch((error) => {
      if (!/closed/.test(error.message)) throw error;
    });
  await untilClosed(page.click('[data-window="close"]', { force: true }));
  if (discarding) await untilClosed(answerAsk('저장하지 않음'));
  const { code, signal } = await Promise.race([exited, sleep(15000).then(() => ({ signal: 'still running' }))]);
  assert.deepEqual({ code, signal }, { code: 0, signal: null });
  await browser.close().catch(() => {});
}

// Proportional set size (each shared page divided among its sharers) and
// resident set size of the program and every process it started.
export function treeMemory(rootPid = app.pid) {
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

// Frame times. Besides the views' own render measures: from a tab's click
// to the frame after it, style, layout and painting of the shown view
// included (performance entries "frame:<tab>"), and the same for a click
// anywhere else, "frame:nothing".
export function watchFrames() {
  return page.evaluate(() => {
    document.addEventListener(
      'click',
      (event) => {
        const name = event.target.closest?.('[data-tab]')?.dataset.tab ?? 'nothing';
        const start = performance.now();
        requestAnimationFrame(() => setTimeout(() => performance.measure(`frame:${name}`, { start })));
      },
      true,
    );
  });
}

// Waits for one more performance entry `name` after `act()`.
export async function waitForEntry(name, act) {
  const count = () => page.evaluate((name) => performance.getEntriesByName(name).length, name);
  const before = await count();
  await act();
  await page.waitForFunction(([name, before]) => performance.getEntriesByName(name).length > before, [name, before]);
}

export const clickAndWaitForFrame = (selector, name) => waitForEntry(name, () => page.click(selector, { force: true }));

// Prints the durations of the performance entries `names`, in ms to a tenth.
export async function printDurations(names) {
  const times = await page.evaluate(
    (names) =>
      names.map((name) => [name, performance.getEntriesByName(name).map((entry) => Math.round(entry.duration * 10) / 10)]),
    names,
  );
  for (const [name, list] of times) console.log(`  ${name}: ${list.join(', ')} (max ${Math.max(...list)})`);
}
