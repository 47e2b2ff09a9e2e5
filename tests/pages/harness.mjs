// Runs the pages in headless Chromium against the real back end: the
// resource folder is served on a made-up origin, and the channel script is
// replaced by channel_double.js, whose calls go to a `gamdok-cli bridge`
// process of the test's own.

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { createInterface } from 'node:readline';
import { after, before } from 'node:test';

import { chromium } from 'playwright-core';

// https, so that the page is a secure context as it is on the program's own scheme.
const ORIGIN = 'https://gamdok.test';
const MIME_TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml' };
// The operations whose file dialogs take the answers queued with answer().
const DIALOG_OPERATIONS = new Set([
  'save_data_dialog',
  'load_data_dialog',
  'open_document',
  'save_document',
  'save_document_as',
  'download_template',
  'upload_excel',
  'export_excel',
  'import_earlier_exam',
  'export_print_workbook',
  'export_ics_dialog',
  'save_pdf_dialog',
]);
const CHANNEL_DOUBLE = readFileSync(new URL('./channel_double.js', import.meta.url), 'utf8');

export function launchBrowser() {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
      // Date fields show their dates the way a Korean desktop does.
      '--lang=ko-KR',
    ],
  });
}

// One `gamdok-cli bridge` process: one program state for one page.
class Bridge {
  #child;
  #pending = new Map();
  #nextId = 1;
  #answers = [];
  // Every call as { name, args }, in order.
  calls = [];

  constructor(cli, cwd, options) {
    this.#child = spawn(cli, ['bridge', ...options], { cwd, stdio: ['pipe', 'pipe', 'inherit'] });
    createInterface({ input: this.#child.stdout }).on('line', (line) => {
      const reply = JSON.parse(line);
      this.#pending.get(reply.id)(reply);
      this.#pending.delete(reply.id);
    });
  }

  // The path that the next file dialog returns; a dialog without an answer
  // is cancelled.
  answer(path) {
    this.#answers.push([path]);
  }

  // A call of the page, replied to as the program's bridge does.
  async forward(name, argsJson) {
    const args = JSON.parse(argsJson);
    this.calls.push({ name, args });
    const id = this.#nextId++;
    const answers = DIALOG_OPERATIONS.has(name) ? this.#answers.splice(0) : [];
    const replied = new Promise((resolve) => this.#pending.set(id, resolve));
    this.#child.stdin.write(`${JSON.stringify({ id, op: name, args, answers })}\n`);
    const reply = await replied;
    return 'error' in reply ? { ok: false, payload: reply.error } : { ok: true, payload: JSON.stringify(reply.result) };
  }

  close() {
    this.#child.stdin.end();
  }
}

function serve(resources, route) {
  const path = new URL(route.request().url()).pathname;
  if (path === '/qwebchannel.js') return route.fulfill({ contentType: 'text/javascript', body: CHANNEL_DOUBLE });
  const file = join(resources, normalize(decodeURIComponent(path)));
  try {
    return route.fulfill({ contentType: MIME_TYPES[extname(file)] ?? 'application/octet-stream', body: readFileSync(file) });
  } catch {
    return route.fulfill({ status: 404, body: '' });
  }
}

// The start page ready on a fresh bridge in a fresh folder. workingCopy: the
// text of timetable_data.json, which the bridge then reads as the program
// does; without it the bridge starts from the empty document.
// Returns { page, bridge, dir, problems, close }, problems collecting the
// page's uncaught errors and console errors.
export async function openApp(browser, { cli, resources, workingCopy }) {
  const dir = mkdtempSync(join(tmpdir(), 'gamdok-pages-'));
  if (workingCopy !== undefined) writeFileSync(join(dir, 'timetable_data.json'), workingCopy);
  const bridge = new Bridge(cli, dir, workingCopy === undefined ? [] : ['--working-copy']);
  const context = await browser.newContext({ viewport: { width: 1270, height: 800 }, locale: 'ko-KR' });
  await context.route(`${ORIGIN}/**`, (route) => serve(resources, route));
  const page = await context.newPage();
  // A step that cannot be done fails on its own, naming the step, well
  // before the whole test's time is up.
  page.setDefaultTimeout(15000);
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  await page.exposeFunction('gamdokForward', (name, argsJson) => bridge.forward(name, argsJson));
  await page.goto(`${ORIGIN}/index.html`);
  await page.waitForFunction(() => performance.getEntriesByName('ready').length === 1);
  return {
    page,
    bridge,
    dir,
    problems,
    async close() {
      await context.close();
      bridge.close();
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

// Waits until probe() holds, for what the page sends to the bridge.
export async function until(probe, what) {
  for (let tries = 0; !probe(); tries++) {
    if (tries === 100) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Waits until a change has been drawn: views redraw on the next frame.
export const settle = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve))));

// Types into a field and leaves it, as a user does. Tab in a date field
// moves to the date's next part: a date is given with Enter.
export async function setField(page, locator, value) {
  await locator.fill(value);
  await locator.press((await locator.getAttribute('type')) === 'date' ? 'Enter' : 'Tab');
  await settle(page);
}

// One browser for the tests of a file, launched before them and closed
// after, with `artifacts` made for their screenshots. Returns
// withApp(options, body): runs body(app) on an app of openApp's `options`
// and fails the test on any error the page reported.
export function appSuite({ cli, resources, artifacts }) {
  let browser;
  before(async () => {
    mkdirSync(artifacts, { recursive: true });
    browser = await launchBrowser();
  });
  after(() => browser?.close());
  return async function withApp(options, body) {
    const app = await openApp(browser, { cli, resources, ...options });
    try {
      await body(app);
      assert.deepEqual(app.problems, []);
    } finally {
      await app.close();
    }
  };
}
