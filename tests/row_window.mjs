// Checks a long table that keeps only the rows near its visible part in the
// page: fewer rows than all are there, each of the one height its spacers
// count with, and scrolling to the end brings the last row into sight, and
// scrolling back the first.

import assert from 'node:assert/strict';

// scroller: the table's scroll box; rows: the rows' selector; idOf: the
// attribute naming a row; first, last: the ids of the first and last rows;
// total: how many rows the table has; height: a row's height in pixels.
export async function checkRowWindow(page, { scroller, rows, idOf, first, last, total, height }) {
  const shown = () =>
    page.locator(`${rows}[${idOf}]`).evaluateAll(
      (nodes, idOf) => nodes.map((node) => [node.getAttribute(idOf), node.getBoundingClientRect().height]),
      idOf,
    );
  const atTop = await shown();
  assert.ok(atTop.length < total, `${atTop.length} of ${total} rows in the page`);
  assert.deepEqual([...new Set(atTop.map(([, h]) => h))], [height]);
  assert.equal(atTop[0][0], first);

  const scrollTo = (end) =>
    page.locator(scroller).evaluate((box, end) => {
      box.scrollTop = end ? box.scrollHeight : 0;
    }, end);
  const row = (id) => `${rows}[${idOf}="${id}"]`;
  await scrollTo(true);
  await page.locator(row(last)).waitFor();
  const [lastBottom, boxBottom] = await page.evaluate(
    ([row, scroller]) => [document.querySelector(row), document.querySelector(scroller)].map((node) => node.getBoundingClientRect().bottom),
    [row(last), scroller],
  );
  assert.ok(Math.abs(lastBottom - boxBottom) <= height, `the last row ends at ${lastBottom}, the box at ${boxBottom}`);
  assert.equal(await page.locator(row(first)).count(), 0);
  await scrollTo(false);
  await page.locator(row(first)).waitFor();
}

// The two tables that keep a window of rows.
export const ROSTER_WINDOW = { scroller: '.teachers__table', rows: '#roster .roster__row', idOf: 'data-id', height: 32 };
export const RESULT_WINDOW = { scroller: '#result-view .result__scroll', rows: '#result-view tr', idOf: 'data-teacher', height: 22 };
