// The real window on a 1366x768 screen, smaller than the window's usual
// 1270x800 and still common on school laptops: the whole window, status
// line included, stays on the screen, maximised or not; the frameless
// window resizes from its edges; and a size far beyond the screen is held
// to it instead of bringing the program down.
//
// node small_screen_test.mjs PROGRAM SCREENSHOT.png

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  STEP,
  call,
  closeWindow,
  launch,
  page,
  screenshot,
  setUp,
  tearDown,
  until,
  waitForGeometry,
  windowNamed,
  x11,
} from './window_driver.mjs';

const [program, screenshotPath] = process.argv.slice(2);
const TITLE = '시험감독 배정 프로그램';
const SCREEN = { w: 1366, h: 768 };
// Centred by width; as high as the screen.
const OPENED = { x: 48, y: 0, w: 1270, h: 768 };

before(async () => {
  await setUp({ program, screenshotPath, screen: `${SCREEN.w}x${SCREEN.h}` });
  await launch();
}, STEP);

after(tearDown);

// Whether the status line lies wholly inside the page's viewport, which the
// window's geometry shows to lie on the screen.
const statusInSight = () =>
  page.evaluate(() => {
    const box = document.querySelector('#status').getBoundingClientRect();
    return box.height > 0 && box.top >= 0 && box.bottom <= window.innerHeight && box.right <= window.innerWidth;
  });

function drag(from, to) {
  x11('xdotool', 'mousemove', '--sync', String(from.x), String(from.y), 'mousedown', '1');
  for (let step = 1; step <= 8; step++) {
    const at = (a, b) => String(Math.round(a + ((b - a) * step) / 8));
    x11('xdotool', 'mousemove', '--sync', at(from.x, to.x), at(from.y, to.y));
  }
  x11('xdotool', 'mouseup', '1');
}

test('opens within the screen with the status line in sight', STEP, async () => {
  await waitForGeometry(await windowNamed(TITLE), OPENED);
  assert.ok(await statusInSight());
  await page.screenshot({ path: screenshotPath });
});

test('maximised, the window fills the screen and no more', STEP, async () => {
  const windowId = await windowNamed(TITLE);
  await page.click('[data-window="maximize"]', { force: true });
  await waitForGeometry(windowId, { x: 0, y: 0, ...SCREEN });
  await until('the page to fill the window', () => page.evaluate(() => window.innerHeight === 768));
  assert.ok(await statusInSight());
  await page.screenshot({ path: screenshot('maximised') });
  await page.click('[data-window="maximize"]', { force: true });
  await waitForGeometry(windowId, OPENED);
});

test('the edges resize the window', STEP, async () => {
  const windowId = await windowNamed(TITLE);
  const middle = OPENED.y + 300;
  const right = OPENED.x + OPENED.w - 2;
  drag({ x: right, y: middle }, { x: right + 40, y: middle });
  await waitForGeometry(windowId, { ...OPENED, w: OPENED.w + 40 });
  const left = OPENED.x + 1;
  drag({ x: left, y: middle }, { x: left - 40, y: middle });
  await waitForGeometry(windowId, { ...OPENED, x: OPENED.x - 40, w: OPENED.w + 80 });
  // Never lower than the screen's height allows, nor narrower than usual.
  const bottomRight = { x: OPENED.x + OPENED.w + 80 - 42, y: OPENED.h - 2 };
  drag(bottomRight, { x: bottomRight.x - 200, y: bottomRight.y + 100 });
  await waitForGeometry(windowId, { x: OPENED.x - 40, y: 0, w: 1270, h: 768 });
});

test('a size far beyond the screen is held to the screen', STEP, async () => {
  assert.deepEqual(await call('set_bounds', 0, 0, 24000, 24000), { reply: null });
  await waitForGeometry(await windowNamed(TITLE), { x: 0, y: 0, ...SCREEN });
  assert.deepEqual(await call('get_bounds'), { reply: { x: 0, y: 0, ...SCREEN } });
  assert.ok(await statusInSight());
  await closeWindow();
});
