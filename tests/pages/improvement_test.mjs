// The optimizer in the pages against the real back end (`gamdok-cli
// bridge`): 자동 배정 with its progress line and 중지, the quality card that
// never shows figures of another plan, pinned cells kept by 배정 개선,
// dropped with their teacher and undone with the history, the per period and role demand rows, and a plan
// without every seat filled shown with 미배정 and its reports. Screenshots
// go to ARTIFACTS.
//
// node improvement_test.mjs GAMDOK_CLI SOURCE_DIR ARTIFACTS

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { test } from 'node:test';

import { appSuite, settle, until } from './harness.mjs';

const [cli, sourceDir, artifacts] = process.argv.slice(2).map((arg) => resolve(arg));
const resources = join(sourceDir, 'resources');
const SAMPLE = JSON.parse(readFileSync(join(sourceDir, 'examples', 'school.json'), 'utf8'));
const STEP = { timeout: 90000 };

const withAppOptions = appSuite({ cli, resources, artifacts });
const withApp = (doc, body) => withAppOptions({ workingCopy: JSON.stringify(doc) }, body);

async function waitForStatus(page, text) {
  await page.waitForFunction((text) => document.querySelector('#status').textContent.includes(text), text);
  await settle(page);
}

async function click(page, selector) {
  await page.click(selector);
  await settle(page);
}

const cell = (page, teacherId, periodId) => page.locator(`#result-view tr[data-teacher="${teacherId}"] td[data-period="${periodId}"]`);
const qualityText = (page) => page.locator('#quality-card .quality__text');
// The sample's period ids, p01 to p10, in grid order.
const periodAt = (index) => `p${String(index + 1).padStart(2, '0')}`;
const labelsOf = (page, teacherId) => page.locator(`#result-view tr[data-teacher="${teacherId}"] td[data-period]`).allTextContents();

test('자동 배정 with progress and stop, the quality card, pins kept by 배정 개선, undo', STEP, async () => {
  await withApp(SAMPLE, async ({ page, bridge }) => {
    // The demand rows are there before anything is run.
    await page.waitForSelector('#seat-demand li', { state: 'attached' });
    assert.match(await page.locator('#seat-demand li').first().textContent(), /^7\/1 1교시: \S+ 자리 \d+ · 가능한 교사 \d+명$/);

    // The school document keeps the optimizer working for its whole
    // budget: the progress line shows, and 중지 ends it with the best plan.
    await click(page, '[data-action="run"]');
    await page.waitForFunction(() => /\d+단계/.test(document.querySelector('#progress-panel .progress-panel__text').textContent));
    await page.screenshot({ path: join(artifacts, 'improvement_progress.png') });
    await page.click('#progress-panel [data-stop]');
    await waitForStatus(page, '자동 배정을 마쳤습니다');
    assert.equal(await page.isVisible('#progress-panel'), false);
    const names = bridge.calls.map((call) => call.name);
    assert.deepEqual(
      [...new Set(names.filter((name) => /algorithm|improve/.test(name)))],
      ['run_algorithm', 'start_improvement', 'improvement_progress', 'stop_improvement'],
    );
    // The optimizer started from the automatic assignment's plan.
    assert.equal(bridge.calls.find((call) => call.name === 'start_improvement').args[1].fresh, false);

    await click(page, '[data-tab="validation"]');
    const figures = await qualityText(page).textContent();
    assert.match(figures, /^최대 피로도 \d+ · (최적|하한 \d+ \(최대 \d+% 차이\)) · 편차 \d+/);
    assert.ok((await page.textContent('#status')).endsWith(figures));
    await page.screenshot({ path: join(artifacts, 'improvement_quality.png') });

    // Pin two cells, by the context menu and by the L key on the cell a
    // click focused (the picker that click opens is cancelled).
    await click(page, '[data-tab="result"]');
    const t01 = await labelsOf(page, 't01');
    const pinned = t01.flatMap((label, index) => (label ? [periodAt(index)] : [])).slice(0, 2);
    assert.equal(pinned.length, 2);
    await cell(page, 't01', pinned[0]).click({ button: 'right' });
    await settle(page);
    await cell(page, 't01', pinned[1]).click();
    await page.locator('#label-dialog [data-pick="cancel"]').click();
    await page.keyboard.press('KeyL');
    await settle(page);
    for (const period of pinned) assert.match(await cell(page, 't01', period).getAttribute('class'), /is-pinned/);
    await page.screenshot({ path: join(artifacts, 'improvement_pins.png') });

    // A hand change makes the figures go: they were of another plan.
    const t02 = await labelsOf(page, 't02');
    const cleared = periodAt(t02.findIndex(Boolean));
    await cell(page, 't02', cleared).click();
    await page.locator('#label-dialog [data-pick="clear"]').click();
    await waitForStatus(page, '배정을 비웠습니다');
    await click(page, '[data-tab="validation"]');
    assert.equal(await qualityText(page).count(), 0);
    assert.match(await page.textContent('#quality-card .card__hint'), /^배정이나 설정이 바뀌어 지난 수치는/);

    // 배정 개선 fills the emptied seat and keeps the pinned cells.
    await click(page, '[data-action="improve"]');
    await page.click('#progress-panel [data-stop]');
    await waitForStatus(page, '배정을 개선했습니다');
    assert.match(await qualityText(page).textContent(), /^최대 피로도 \d+/);
    await click(page, '[data-tab="result"]');
    for (const period of pinned) assert.equal(await cell(page, 't01', period).textContent(), t01[Number(period.slice(1)) - 1]);
    assert.equal(await page.locator('.result-grid__empty-row').count(), 0);

    // Removing the teacher drops the pins with the teacher; undone, both
    // come back.
    await click(page, '[data-tab="teachers"]');
    await click(page, '#roster [data-intent="remove"][data-id="t01"]');
    await page.locator('#ask-dialog').getByRole('button', { name: '삭제', exact: true }).click();
    const counted = () => bridge.calls.filter((call) => call.name === 'seat_demand').at(-1).args[0];
    await until(() => !counted().teachers.some((teacher) => teacher.id === 't01'), 'the count without 전재원');
    assert.equal('t01' in counted().pins, false);
    await page.keyboard.press('Control+KeyZ');
    await waitForStatus(page, '되돌렸습니다.');
    await click(page, '[data-tab="result"]');
    assert.match(await cell(page, 't01', pinned[0]).getAttribute('class'), /is-pinned/);

    // One undo takes the improvement back, the next the hand change; the
    // pins stay until their own steps are undone.
    await page.keyboard.press('Control+KeyZ');
    await waitForStatus(page, '되돌렸습니다.');
    assert.equal(await cell(page, 't02', cleared).textContent(), '');
    assert.match(await cell(page, 't01', pinned[0]).getAttribute('class'), /is-pinned/);
    // Each undo is checked again before the next is taken.
    for (let step = 0; step < 3; step++) {
      await page.waitForFunction(() => document.querySelector('#busy-cover').hidden);
      await page.keyboard.press('Control+KeyZ');
      await settle(page);
    }
    await page.waitForFunction(() => document.querySelector('#busy-cover').hidden);
    assert.doesNotMatch(await cell(page, 't01', pinned[0]).getAttribute('class'), /is-pinned/);
  });
});

test('a plan without every seat filled shows 미배정 with its reports; a failed run is optimized instead', STEP, async () => {
  const short = { ...SAMPLE, teachers: SAMPLE.teachers.slice(0, 8), assignments: { t01: { p01: '1-1(정)' } } };
  await withApp(short, async ({ page }) => {
    // Shortages stand out in the demand rows before anyone clicks.
    await page.waitForSelector('#seat-demand[open] li.demand-row--short');

    // The document's own partial plan: a 미배정 row, and a report on click.
    await click(page, '[data-tab="result"]');
    const mark = page.locator('.result-grid__empty-row [data-empty-period="p01"]');
    assert.match(await mark.textContent(), /^미배정 \d+$/);
    await mark.click();
    await page.waitForSelector('#ask-dialog[open]');
    const report = await page.textContent('#ask-dialog .dialog__text');
    assert.match(report, /^7\/1 1교시 '\S+' \S+ 미배정:.* → .+/m);
    await page.screenshot({ path: join(artifacts, 'improvement_report.png') });
    await page.locator('#ask-dialog').getByRole('button', { name: '닫기' }).click();

    // The run fails for want of invigilators; the optimizer then fills what
    // it can, and the seats left are marked in both grids.
    await click(page, '[data-action="run"]');
    await page.locator('#ask-dialog').getByRole('button', { name: '다시 배정' }).click();
    await waitForStatus(page, '빈 배정에서 최적화해 할 수 있는 만큼 배정했습니다: 미배정 자리');
    assert.ok((await page.locator('.result-grid__cell:not(:empty)').count()) > 10);
    assert.ok((await page.locator('.result-grid__empty-row [data-empty-period]').count()) > 0);
    await click(page, '#result-view [data-mode="rooms"]');
    assert.ok((await page.locator('#result-view .result-grid__open').count()) > 0);
    await click(page, '[data-tab="validation"]');
    assert.match(await qualityText(page).textContent(), /^미배정 자리 \d+개/);
  });
});
