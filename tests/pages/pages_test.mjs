// The pages in headless Chromium against the real back end (`gamdok-cli
// bridge`): a project built from nothing, saved and opened again; teachers
// with absences; roster import, a hostile workbook and markup in names; a
// document shown as it is stored; a working copy that holds no project; and
// the render times of a school-sized document, printed; the exam week's
// substitution, change record, earlier exams and next exam. Screenshots of
// each view go to ARTIFACTS.
//
// node pages_test.mjs GAMDOK_CLI SOURCE_DIR ARTIFACTS

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { linkSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { test } from 'node:test';

import { dateHeading } from '../../resources/rules/periods.js';
import { RESULT_WINDOW, ROSTER_WINDOW, checkRowWindow } from '../row_window.mjs';
import { schoolDocument } from '../school_document.mjs';
import { appSuite, setField, settle, until } from './harness.mjs';

const [cli, sourceDir, artifacts] = process.argv.slice(2).map((arg) => resolve(arg));
const resources = join(sourceDir, 'resources');
const STEP = { timeout: 60000 };
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
const MARKUP = '<img src=x onerror="window.__pwned = 1">';

const withApp = appSuite({ cli, resources, artifacts });

const status = (page) => page.textContent('#status');
// The bridge's last call of `name`: background checks may come after it.
const lastCall = (bridge, name) => bridge.calls.findLast((call) => call.name === name);
async function waitForStatus(page, text) {
  try {
    await page.waitForFunction((text) => document.querySelector('#status').textContent.startsWith(text), text);
  } catch (error) {
    throw new Error(`status "${await status(page)}" instead of "${text}…": ${error.message}`);
  }
  // The views draw what the operation changed on the next frame.
  await settle(page);
}

async function click(page, selector) {
  await page.click(selector);
  await settle(page);
}

async function answerDialog(page, label) {
  await page.locator('#ask-dialog').getByRole('button', { name: label, exact: true }).click();
  await settle(page);
}

async function addTeacher(page, name) {
  await click(page, '[data-intent="add"]');
  await page.keyboard.type(name);
  await page.keyboard.press('Tab');
  await settle(page);
}

const saved = (path) => JSON.parse(readFileSync(path, 'utf8'));
const today = () => {
  const now = new Date();
  const pad = (n) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
};

test('builds a project from nothing, saves it and opens it again unchanged', STEP, async () => {
  await withApp({}, async ({ page, bridge, dir }) => {
    // Grades with their rooms and invigilator counts; a third grade removed.
    for (let i = 0; i < 3; i++) await click(page, '[data-intent="addGrade"]');
    await click(page, '[data-intent="removeGrade"][data-grade="3"]');
    await answerDialog(page, '삭제');
    assert.deepEqual(await page.locator('#setup-grades tbody th').allTextContents(), ['1학년', '2학년']);
    const counts = [
      ['count:classes:1', '3'],
      ['count:special:1', '1'],
      ['count:hallways:1', '1'],
      ['count:classes:2', '2'],
      ['count:separated:2', '1'],
    ];
    for (const [field, value] of counts) await setField(page, page.locator(`[data-focus="${field}"]`), value);
    await page.selectOption('[data-focus="invig:class:2"]', '1');
    await page.selectOption('[data-focus="invig:separated:2"]', '2');
    await settle(page);

    // Subjects, by Enter and by the button.
    await page.fill('#new-subject', '국어');
    await page.press('#new-subject', 'Enter');
    await settle(page);
    await page.fill('#new-subject', '수학');
    await click(page, '[data-intent="addSubject"]');

    // Two exam days: the first added today and moved, the second follows it.
    await click(page, '[data-intent="addDay"]');
    assert.equal(await page.inputValue('#setup-timetable input[type="date"]'), today());
    await setField(page, page.locator('#setup-timetable input[type="date"]'), '2025-07-01');
    await click(page, '.day[data-date="2025-07-01"] [data-intent="addPeriod"]');
    await click(page, '.day[data-date="2025-07-01"] [data-intent="addPeriod"]');
    await click(page, '.day[data-date="2025-07-01"] tr[data-period]:nth-child(3) [data-intent="removePeriod"]');
    await click(page, '[data-intent="addDay"]');
    const periods = (date) => page.locator(`.day[data-date="${date}"] tbody tr[data-period]`);
    assert.deepEqual(
      await page.locator('#setup-timetable tr[data-period] .grid__name input').evaluateAll((fields) => fields.map((f) => f.value)),
      ['1교시', '2교시', '1교시'],
    );
    const subjects = [
      ['2025-07-01', 0, ['국어', '수학']],
      ['2025-07-01', 1, ['수업', '']],
      ['2025-07-02', 0, ['수학', '국어']],
    ];
    for (const [date, index, bySubject] of subjects) {
      for (const [grade, subject] of bySubject.entries()) {
        await periods(date).nth(index).locator('select').nth(grade).selectOption(subject);
        await settle(page);
      }
    }

    // Invalid input is marked where it is typed and stays out of the document.
    const invalid = [
      ['[data-focus="count:special:2"]', '-1', '0부터 99까지의 정수를 입력하세요.'],
      ['[data-focus="rule:fatigueSub"]', '-2', '0부터 100까지의 정수를 입력하세요.'],
      ['.day[data-date="2025-07-02"] input[type="date"]', '', '날짜를 YYYY-MM-DD 형식으로 입력하세요.'],
      ['.day[data-date="2025-07-02"] input[type="date"]', '2025-07-01', '이미 있는 시험일입니다.'],
    ];
    for (const [selector, value, reason] of invalid) {
      await setField(page, page.locator(selector), value);
      assert.equal(await page.getAttribute(selector, 'aria-invalid'), 'true', `${selector} = ${value}`);
      assert.equal(await page.getAttribute(selector, 'title'), reason);
    }

    // Rules.
    await setField(page, page.locator('[data-focus="rule:fatigueMain"]'), '6');
    await page.selectOption('[data-focus="rule:balanceStrategy"]', 'COUNT');
    await page.uncheck('[data-focus="rule:excludeSameClass"]');
    await page.selectOption('[data-focus="rule:maxConsecutive"]', '3');
    await settle(page);

    // Seats: day 1 (1-1..1-3 with two each, special room, hallway; 2-1, 2-2
    // alone, separated room with two) 12 + class period (3 classes, special
    // room) 4; day 2 12.
    assert.deepEqual(await page.locator('#setup-summary tbody td').allTextContents(), [
      '2025-07-01', '2', '16',
      '2025-07-02', '1', '12',
    ]);
    assert.match(await page.textContent('#seat-total'), /필요 28자리감독 가능 0자리28자리 부족/);
    await page.screenshot({ path: join(artifacts, 'setup.png') });

    // Teachers with permissions, limits and absences.
    await click(page, '[data-tab="teachers"]');
    for (const name of ['김하늘', '이도윤', '박서준', '최유진', '임시 교사']) await addTeacher(page, name);
    const ROSTER = ['김하늘', '이도윤', '박서준', '최유진', '임시 교사'];
    const row = (name) => page.locator('#roster .roster__row[data-id]').nth(ROSTER.indexOf(name));
    await setField(page, row('김하늘').locator('[data-focus^="subject:"]'), '국어');
    await setField(page, row('김하늘').locator('[data-focus^="homeroom:"]'), '1-1');
    await row('김하늘').locator('[data-focus^="isSub:"]').uncheck();
    await settle(page);
    await setField(page, row('이도윤').locator('[data-focus^="subject:"]'), '수학');
    await row('이도윤').locator('[data-focus^="isClass2:"]').uncheck();
    await settle(page);
    await setField(page, row('이도윤').locator('[data-focus^="maxPeriods:"]'), '2');
    await setField(page, row('김하늘').locator('[data-focus^="maxPeriods:"]'), '-3');
    assert.equal(await row('김하늘').locator('[data-focus^="maxPeriods:"]').getAttribute('aria-invalid'), 'true');
    await setField(page, row('박서준').locator('[data-focus^="subject:"]'), '영어');
    await setField(page, row('박서준').locator('[data-focus^="notes:"]'), '부장');
    await row('박서준').locator('[data-focus^="isSpecial:"]').check();
    await settle(page);
    await row('최유진').locator('[data-focus^="isAbsentAll:"]').check();
    await settle(page);

    // A permission for the selected rows at once.
    await row('김하늘').locator('[data-select]').check();
    await row('이도윤').locator('[data-select]').check();
    assert.equal(await page.textContent('#selection-count'), '2명 선택');
    await page.selectOption('#bulk-permission', 'isSeparated');
    await click(page, '[data-intent="bulkPermission"][data-allowed="yes"]');

    // Deleting asks first.
    await row('임시 교사').locator('[data-intent="remove"]').click();
    await answerDialog(page, '취소');
    assert.equal(await page.locator('#roster .roster__row[data-id]').count(), 5);
    await row('임시 교사').locator('[data-intent="remove"]').click();
    assert.match(await page.textContent('#ask-dialog .dialog__text'), /임시 교사/);
    await answerDialog(page, '삭제');

    // Sorting and filtering show the rows without reordering the roster.
    const names = () => page.locator('#roster [data-focus^="name:"]').evaluateAll((f) => f.map((x) => x.value));
    await click(page, '[data-sort="name"]');
    assert.deepEqual(await names(), ['김하늘', '박서준', '이도윤', '최유진']);
    await click(page, '[data-sort="name"]');
    assert.deepEqual(await names(), ['최유진', '이도윤', '박서준', '김하늘']);
    await click(page, '[data-sort="name"]');
    assert.deepEqual(await names(), ['김하늘', '이도윤', '박서준', '최유진']);
    await page.fill('#roster-filter', '영어');
    assert.deepEqual(await names(), ['박서준']);
    await page.fill('#roster-filter', '');

    // Absences of one teacher in the side panel, one of each kind.
    await row('박서준').locator('[data-intent="openAbsences"]').click();
    await settle(page);
    const absence = (index) => page.locator('#absence-panel li').nth(index);
    await absence(0).locator('[data-absence="type"]').selectOption('ALL');
    await settle(page);
    await absence(1).locator('[data-absence="type"]').selectOption('GRADE');
    await settle(page);
    await absence(1).locator('[data-absence="target"]').selectOption('2');
    await settle(page);
    await absence(2).locator('[data-absence="type"]').selectOption('CLASS');
    await settle(page);
    await absence(2).locator('[data-absence="target"]').selectOption('1-2');
    await settle(page);
    assert.equal(await row('박서준').locator('[data-intent="openAbsences"]').textContent(), '결시 3');
    await page.screenshot({ path: join(artifacts, 'teachers.png') });

    // The live count agrees with the back end's: 김하늘 3, 이도윤 2 (limit),
    // 박서준 2 (one whole period absent), 최유진 none.
    await click(page, '[data-tab="setup"]');
    assert.match(await page.textContent('#seat-total'), /감독 가능 7자리/);
    // The plain automatic assignment: the optimizer's switch turned off.
    await click(page, '[data-focus="setting:improveAfterRun"]');
    await click(page, '[data-action="run"]');
    await waitForStatus(page, '감독 가능 인원이');
    assert.equal(await status(page), '감독 가능 인원이 부족해 배정하지 않았습니다 (필요 28자리, 가능 7자리).');

    // Saving proposes a dated name and clears the dirty mark.
    assert.match(await page.textContent('.title-bar__document'), /●$/);
    const first = join(dir, 'project.json');
    bridge.answer(first);
    await click(page, '[data-action="save"]');
    await waitForStatus(page, '문서를 저장했습니다');
    assert.equal(await status(page), `문서를 저장했습니다: ${first}`);
    assert.equal(lastCall(bridge, 'save_document').args[1], `시험감독배정_${today()}.json`);
    assert.equal(await page.textContent('.title-bar__document'), 'project.json');

    const doc = saved(first);
    assert.deepEqual(Object.keys(doc), ['config', 'teachers', 'periods', 'classSubjects', 'assignments', 'validation']);
    const [p1, p2, p3] = doc.periods.map((p) => p.id);
    const [t1, t2, t3, t4] = doc.teachers.map((t) => t.id);
    for (const id of [p1, p2, p3, t1, t2, t3, t4]) assert.match(id, UUID);
    const teacher = (id, name, changes) => ({
      id, name, subject: '', homeroom: '', notes: '',
      isMain: true, isSub: true, isHallway: true, isSeparated: false, isSpecial: false,
      ...changes,
    });
    assert.deepEqual(doc, {
      config: {
        grades: [1, 2],
        classes: { 1: 3, 2: 2 },
        special: { 1: 1 },
        separated: { 2: 1 },
        hallways: { 1: 1 },
        subjects: ['국어', '수학'],
        examDates: ['2025-07-01', '2025-07-02'],
        rules: { fatigueMain: 6, balanceStrategy: 'COUNT', excludeSameClass: false, maxConsecutive: 3 },
        invigCounts: { 2: { class: 1, separated: 2 } },
        improveAfterRun: false,
      },
      teachers: [
        teacher(t1, '김하늘', { subject: '국어', homeroom: '1-1', isSub: false, isSeparated: true }),
        teacher(t2, '이도윤', { subject: '수학', isClass2: false, maxPeriods: 2, isSeparated: true }),
        teacher(t3, '박서준', {
          subject: '영어',
          notes: '부장',
          isSpecial: true,
          absences: { [p1]: { type: 'ALL' }, [p2]: { type: 'GRADE', target: 2 }, [p3]: { type: 'CLASS', target: '1-2' } },
        }),
        teacher(t4, '최유진', { isAbsentAll: true }),
      ],
      periods: [
        { id: p1, date: '2025-07-01', name: '1교시' },
        { id: p2, date: '2025-07-01', name: '2교시' },
        { id: p3, date: '2025-07-02', name: '1교시' },
      ],
      classSubjects: { [p1]: { 1: '국어', 2: '수학' }, [p2]: { 1: '수업' }, [p3]: { 1: '수학', 2: '국어' } },
      assignments: {},
      validation: { shortage: true, required: 28, available: 7, logs: [], stats: [] },
    });

    // A clean document is left without asking.
    await click(page, '[data-action="new"]');
    assert.equal(await status(page), '새 프로젝트를 시작했습니다.');
    assert.equal(await page.locator('#setup-grades tbody tr[data-grade]').count(), 0);

    // Unsaved changes ask first: cancel keeps them, giving them up opens.
    await click(page, '[data-intent="addGrade"]');
    await page.keyboard.press('Control+KeyO');
    await answerDialog(page, '취소');
    assert.equal(await page.locator('#setup-grades tbody tr[data-grade]').count(), 1);
    bridge.answer(first);
    await page.keyboard.press('Control+KeyO');
    await answerDialog(page, '저장하지 않음');
    await waitForStatus(page, '문서를 불러왔습니다.');
    await settle(page);
    assert.equal(await page.locator('#setup-grades tbody tr[data-grade]').count(), 2);

    // Opened, the document keeps its file: saving writes it again, the same
    // text, without a dialog; saving under another name asks.
    assert.equal(await page.textContent('.title-bar__document'), 'project.json');
    const savedText = readFileSync(first, 'utf8');
    writeFileSync(first, '');
    await page.keyboard.press('Control+KeyS');
    await waitForStatus(page, `문서를 저장했습니다: ${first}`);
    assert.equal(readFileSync(first, 'utf8'), savedText);
    const second = join(dir, 'again.json');
    bridge.answer(second);
    await page.keyboard.press('Control+Shift+KeyS');
    await waitForStatus(page, `문서를 저장했습니다: ${second}`);
    assert.equal(lastCall(bridge, 'save_document_as').args[1], 'project.json');
    assert.equal(readFileSync(second, 'utf8'), savedText);
    assert.equal(await page.textContent('.title-bar__document'), 'again.json');

    // A save that detaches the file from another name of it says so.
    linkSync(second, join(dir, 'again-link.json'));
    await page.keyboard.press('Control+KeyS');
    await waitForStatus(page, `문서를 저장했습니다: ${second} 이 파일은 다른 이름(하드 링크)으로도`);

    // Closing with unsaved changes asks; saving first and then cancelling
    // the save dialog stays, and only giving the changes up closes. A new
    // project has no file of its own, so its save asks.
    await click(page, '[data-action="new"]');
    await page.locator('[data-focus="rule:fatigueMain"]').fill('7');
    await page.click('[data-window="close"]');
    await answerDialog(page, '취소');
    await page.click('[data-window="close"]');
    await answerDialog(page, '저장');
    await waitForStatus(page, '저장을 취소했습니다.');
    assert.match(await page.textContent('.title-bar__document'), /●$/);
    assert.ok(!bridge.calls.some((c) => c.name === 'close_window'));
    await page.click('[data-window="close"]');
    await answerDialog(page, '저장하지 않음');
    await until(() => bridge.calls.at(-1).name === 'close_window', 'close_window');
  });
});

// A roster workbook with a header row and the given [name, subject] rows,
// written with openpyxl as a spreadsheet program would.
function writeRoster(path, rows) {
  const script = `
import json, sys, openpyxl
book = openpyxl.Workbook()
sheet = book.active
sheet.append(["성명", "담당교과", "담임", "참고사항"])
for row in json.loads(sys.argv[2]):
    sheet.append(row)
book.save(sys.argv[1])
`;
  execFileSync('/usr/bin/python3', ['-c', script, path, JSON.stringify(rows)]);
}

test('imports roster workbooks, flags known names and rows that are no teachers, rejects a hostile file', STEP, async () => {
  await withApp({}, async ({ page, bridge, dir }) => {
    await click(page, '[data-tab="teachers"]');
    const template = join(dir, 'template.xlsx');
    bridge.answer(template);
    await click(page, '[data-intent="template"]');
    await waitForStatus(page, `명단 양식을 저장했습니다: ${template}`);

    const importFrom = async (path) => {
      bridge.answer(path);
      await click(page, '[data-intent="import"]');
      await page.waitForSelector('#import-dialog[open]');
    };
    const addImported = async () => {
      await page.click('#import-dialog button[value="add"]');
      await settle(page);
    };
    await importFrom(template);
    await addImported();
    assert.equal(await status(page), '교사 1명을 명단에 추가했습니다.');

    // A name the roster has and a name the file repeats are flagged and left
    // out unless ticked; markup is a name like any other.
    const roster = join(dir, 'roster.xlsx');
    writeRoster(roster, [
      ['김민수', '국어'],
      ['박지은', '과학'],
      ['박지은', '과학'],
      [MARKUP, '<b>미술</b>'],
    ]);
    await importFrom(roster);
    const preview = await page
      .locator('#import-dialog tbody tr')
      .evaluateAll((rows) => rows.map((r) => [r.querySelector('input').checked, r.cells[1].textContent, r.cells[2].textContent, r.cells[6].textContent]));
    assert.deepEqual(preview, [
      [false, '김민수', '국어', '이미 명단에 있음'],
      [true, '박지은', '과학', ''],
      [false, '박지은', '과학', '파일 안에서 중복'],
      [true, MARKUP, '<b>미술</b>', ''],
    ]);
    await page.screenshot({ path: join(artifacts, 'import.png') });
    await addImported();
    assert.equal(await status(page), '교사 2명을 명단에 추가했습니다.');
    const rows = page.locator('#roster .roster__row[data-id]');
    assert.deepEqual(await page.locator('#roster [data-focus^="name:"]').evaluateAll((f) => f.map((x) => x.value)), [
      '김민수',
      '박지은',
      MARKUP,
    ]);
    const ids = await rows.evaluateAll((r) => r.map((x) => x.dataset.id));
    assert.equal(new Set(ids).size, 3);
    for (const id of ids) assert.match(id, UUID);

    // Markup shows as text wherever the name goes, and runs nothing.
    await rows.nth(2).locator('[data-intent="openAbsences"]').click();
    assert.equal(await page.textContent('#absence-panel h2'), `결시: ${MARKUP}`);
    await rows.nth(2).locator('[data-intent="remove"]').click();
    assert.match(await page.textContent('#ask-dialog .dialog__text'), new RegExp(MARKUP.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')));
    await answerDialog(page, '취소');
    assert.equal(await page.locator('img').count(), 1);
    assert.equal(await page.locator('b').count(), 0);
    assert.equal(await page.evaluate(() => window.__pwned), undefined);

    // A cancelled dialog, then a text file named .xlsx: the failure's text is
    // shown and the roster stays as it was.
    await click(page, '[data-intent="import"]');
    await waitForStatus(page, '명단 가져오기를 취소했습니다.');
    const fake = join(dir, 'fake.xlsx');
    writeFileSync(fake, 'this is not a workbook');
    bridge.answer(fake);
    await click(page, '[data-intent="import"]');
    await waitForStatus(page, '명단 가져오기 실패: ');
    assert.match(await status(page), /^명단 가져오기 실패: \S/);
    assert.equal(await page.getAttribute('#status', 'data-tone'), 'error');
    assert.equal(await page.locator('#import-dialog[open]').count(), 0);
    assert.equal(await rows.count(), 3);

    // Rows that do not look like teachers (the wrong workbook) are flagged
    // with the reason and left unticked; once the set-up has classes, a
    // homeroom that is none of them too.
    await click(page, '[data-tab="setup"]');
    await click(page, '[data-intent="addGrade"]');
    await setField(page, page.locator('[data-focus="count:classes:1"]'), '2');
    await click(page, '[data-tab="teachers"]');
    const strange = join(dir, 'strange.xlsx');
    writeRoster(strange, [['순', ''], ['12', ''], ['정하늘', '음악', '1-9'], ['윤서', '체육', '1-2']]);
    await importFrom(strange);
    const flagged = await page
      .locator('#import-dialog tbody tr')
      .evaluateAll((rows) => rows.map((r) => [r.querySelector('input').checked, r.cells[6].textContent]));
    assert.deepEqual(flagged, [
      [false, '이름이 한 글자임'],
      [false, '이름이 숫자임'],
      [false, '설정에 없는 학급(1-9)'],
      [true, ''],
    ]);
    // Imported teachers start with the permissions of one added by hand.
    await addImported();
    assert.equal(await rows.last().locator('[data-focus^="isHallway:"]').isChecked(), true);
  });
});

test('shows a stored document as it is and saves it unchanged', STEP, async () => {
  const stored = JSON.stringify(
    {
      config: {
        grades: [1, 2, 3],
        classes: { 1: 2 },
        subjects: ['<i>국어</i>'],
        rules: { maxConsecutive: '3', excludeSubject: 0, balanceStrategy: 'COUNT' },
        invigCounts: { 1: { class: 1 } },
      },
      teachers: [{ id: 't1', name: MARKUP, isMain: 'yes', isSub: 0, isClass2: false, isClass3: 0, maxPeriods: null }],
      periods: [{ id: 'p1', date: '2025-07-01', name: '<i>1교시</i>' }],
      classSubjects: { p1: { 1: '<b>국어</b>' } },
      assignments: {},
      validation: {},
      memo: '키 순서와 한글이 그대로 남아야 합니다',
    },
    null,
    2,
  );
  await withApp({ workingCopy: stored }, async ({ page, bridge, dir }) => {
    const shown = async (selector, read) => page.$eval(selector, read);
    const value = (f) => f.value;
    const checked = (f) => f.checked;
    const setupCases = [
      ['[data-focus="count:classes:1"]', value, '2'],
      ['[data-focus="count:classes:2"]', value, '0'],
      ['[data-focus="invig:class:1"]', value, '1'],
      ['[data-focus="invig:class:2"]', value, '2'],
      ['[data-focus="rule:maxConsecutive"]', value, '3'],
      ['[data-focus="rule:maxDailyDiff"]', value, '99'],
      ['[data-focus="rule:balanceStrategy"]', (f) => f.selectedOptions[0].textContent, '횟수 균형'],
      ['[data-focus="rule:excludeSubject"]', checked, false],
      ['[data-focus="rule:excludeHomeroom"]', checked, true],
      ['[data-focus="subject:p1:1"]', (f) => f.selectedOptions[0].textContent, '<b>국어</b>'],
      ['[data-focus="period-name:p1"]', value, '<i>1교시</i>'],
    ];
    for (const [selector, read, expected] of setupCases) assert.equal(await shown(selector, read), expected, selector);

    // Set flags allow when set; the class supervision flags deny only when false.
    await click(page, '[data-tab="teachers"]');
    const teacherCases = [
      ['isMain', true],
      ['isSub', false],
      ['isClass1', true],
      ['isClass2', false],
      ['isClass3', true],
      ['isHallway', false],
    ];
    for (const [key, expected] of teacherCases) assert.equal(await shown(`[data-focus="${key}:t1"]`, checked), expected, key);
    assert.equal(await shown('[data-focus="maxPeriods:t1"]', value), '');
    assert.equal(await page.locator('img').count(), 1);
    assert.equal(await page.locator('b, i').count(), 0);
    assert.equal(await page.evaluate(() => window.__pwned), undefined);
    assert.equal(await page.textContent('.title-bar__document'), '작업 사본');

    const path = join(dir, 'same.json');
    bridge.answer(path);
    await page.keyboard.press('Control+KeyS');
    await waitForStatus(page, '문서를 저장했습니다');
    assert.equal(readFileSync(path, 'utf8'), stored);
  });
});

test('a file that holds no project is not opened: document and working copy stay', STEP, async () => {
  const stored = '{"config": {"grades": [1]}, "teachers": []}';
  await withApp({ workingCopy: stored }, async ({ page, bridge, dir }) => {
    const cases = [
      ['broken.json', '{"config": ', '열기 실패: '],
      ['list.json', '[1, 2, 3]', "열기 실패: 'list.json' 파일은 프로젝트 문서가 아닙니다."],
    ];
    for (const [name, text, expected] of cases) {
      writeFileSync(join(dir, name), text);
      bridge.answer(join(dir, name));
      await page.keyboard.press('Control+KeyO');
      await waitForStatus(page, expected);
      assert.equal(await page.locator('#setup-grades tbody tr[data-grade]').count(), 1, name);
      assert.equal(await page.textContent('.title-bar__document'), '작업 사본', name);
      assert.equal(readFileSync(join(dir, 'timetable_data.json'), 'utf8'), stored, name);
    }

    // An object with none of the document's keys opens, with a warning.
    writeFileSync(join(dir, 'hello.json'), '{"hello": "world"}');
    bridge.answer(join(dir, 'hello.json'));
    await page.keyboard.press('Control+KeyO');
    await waitForStatus(page, "문서를 불러왔습니다. 'hello.json' 파일에는 설정, 교사, 시간표, 배정이 하나도 없어");
    assert.equal(await page.textContent('.title-bar__document'), 'hello.json');
  });
});

test('a working copy that holds no project is shown, never overwritten', STEP, async () => {
  await withApp({ workingCopy: '[1, 2, 3]' }, async ({ page, bridge, dir }) => {
    assert.ok(await page.isVisible('#start-notice'));
    assert.match(await page.textContent('#start-notice'), /목록\(항목 3개\)/);
    assert.ok(await page.isHidden('#setup-view'));
    assert.ok(await page.isDisabled('[data-action="save"]'));
    await page.screenshot({ path: join(artifacts, 'start_notice.png') });
    await page.keyboard.press('Control+KeyS');
    await settle(page);
    assert.ok(!bridge.calls.some((c) => c.name.startsWith('save_')));

    await click(page, '[data-choice="empty"]');
    assert.ok(await page.isHidden('#start-notice'));
    assert.ok(await page.isVisible('#setup-grades'));
    assert.ok(await page.isEnabled('[data-action="save"]'));
    assert.equal(readFileSync(join(dir, 'timetable_data.json'), 'utf8'), '[1, 2, 3]');
  });
});

test('a school-sized document: assignment run, export, render and manual-change times', STEP, async () => {
  await withApp({ workingCopy: JSON.stringify(schoolDocument()) }, async ({ page, bridge, dir }) => {
    await click(page, '[data-action="run"]');
    await waitForStatus(page, '자동 배정을 마쳤습니다');
    const assigned = (await status(page)).match(/(\d+)건 배정/)[1];
    assert.match(await page.textContent('#summary-list'), new RegExp(`배정${assigned}건`));
    const workbook = join(dir, 'result.xlsx');
    bridge.answer(workbook);
    await click(page, '[data-action="export"]');
    await waitForStatus(page, '결과 엑셀을 저장했습니다');
    assert.equal(await status(page), `결과 엑셀을 저장했습니다: ${workbook}`);
    assert.equal(readFileSync(workbook).subarray(0, 2).toString(), 'PK');
    // Exported again over a file with another name, it says so.
    linkSync(workbook, join(dir, 'result-link.xlsx'));
    bridge.answer(workbook);
    await click(page, '[data-action="export"]');
    await waitForStatus(page, `결과 엑셀을 저장했습니다: ${workbook} 이 파일은 다른 이름(하드 링크)으로도`);

    const times = (name) => page.evaluate((name) => performance.getEntriesByName(name).map((e) => Math.round(e.duration)), name);
    await click(page, '[data-tab="setup"]');
    await setField(page, page.locator('[data-focus="count:classes:1"]'), '14');
    await click(page, '[data-tab="teachers"]');
    await setField(page, page.locator('[data-focus="subject:t0"]'), '음악');
    // Only the rows near the visible ones are in the page, and a new
    // teacher's row is brought in with the cursor in its name.
    await checkRowWindow(page, { ...ROSTER_WINDOW, first: 't0', last: 't149', total: 150 });
    await click(page, '[data-intent="add"]');
    assert.match(await page.textContent('#summary-list'), /교사151명/);
    assert.deepEqual(await page.evaluate(() => [document.activeElement.dataset.focus.split(':')[0], document.activeElement.value]), ['name', '']);
    await page.screenshot({ path: join(artifacts, 'teachers_school.png') });
    console.log(`render ms, set-up view: ${await times('render:setup')}; teachers view: ${await times('render:teachers')}`);

    // The result grid, and a manual change: check, revalidate, render.
    await click(page, '[data-tab="result"]');
    const seat = page.locator('#result-view tr[data-teacher="t5"] .result-grid__cell:not(:empty)').first();
    const periodId = await seat.getAttribute('data-period');
    await click(page, `#result-view tr[data-teacher="t6"] td[data-period="${periodId}"]`);
    await page.fill('#label-dialog .picker__text', '3학년(복)');
    await page.press('#label-dialog .picker__text', 'Enter');
    await page.waitForFunction(() => document.querySelector('#ask-dialog').open || document.querySelector('#status').textContent.includes('배정.'));
    if (await page.locator('#ask-dialog[open]').count()) await answerDialog(page, '그래도 배정');
    await waitForStatus(page, '교사007: 3학년(복) 배정.');
    await page.screenshot({ path: join(artifacts, 'result_school.png') });
    console.log(
      `result grid render ms: ${await times('render:result')}; manual change ms, check: ${await times('check')}, ` +
        `revalidate: ${await times('revalidate')}`,
    );
  });
});

// The shared case tables (labels, role classes, the duty rule, room order,
// seats), judged by the pages' rule modules in the browser: the program's
// tests read the same tables.
test('the pages judge the shared case tables as the program does', STEP, async () => {
  const { cases, checks, duties, roles } = JSON.parse(readFileSync(join(sourceDir, 'tests', 'label_cases.json'), 'utf8'));
  await withApp({}, async ({ page }) => {
    // The grid (isPresent) and the summary panel (countLabels) count the
    // same values as duties.
    const counted = await page.evaluate(async (values) => {
      const { countLabels, isPresent } = await import('./document_model.js');
      const row = Object.fromEntries(values.map((value, i) => [`p${i}`, value]));
      return [values.map(isPresent), countLabels({ t: row })];
    }, duties.map(([value]) => value));
    const expected = duties.map(([, duty]) => duty);
    assert.deepEqual(counted, [expected, expected.filter(Boolean).length]);

    const roleClasses = await page.evaluate(async () => {
      const { ROLE_CLASSES } = await import('./rules/labels.js');
      return ROLE_CLASSES.map((role) => [role.mark, role.column, role.weightKey, role.defaultWeight]);
    });
    assert.deepEqual(roleClasses, roles);

    const judged = await page.evaluate(async (labels) => {
      const { parseLabel, roleKey, gradeOf } = await import('./rules/labels.js');
      return labels.map((label) => {
        const { area, mark } = parseLabel(label);
        return [label, area, mark, roleKey(label), gradeOf(area)];
      });
    }, cases.map(([label]) => label));
    assert.deepEqual(judged, cases);

    const checked = await page.evaluate(async (checks) => {
      const { checkLabel } = await import('./rules/label_check.js');
      return checks.map((c) => checkLabel(c.teacher, 'P', c.label, c.classSubjects, c.rules));
    }, checks);
    assert.deepEqual(checked, checks.map((c) => c.problems));

    // The per-room table orders areas by their numbers, in any script, and
    // puts the main invigilator before the second in a cell.
    const table = await page.evaluate(async () => {
      const { roomTable } = await import('./rules/room_table.js');
      const doc = {
        teachers: [
          { id: 'a', name: '가' },
          { id: 'b', name: '나' },
        ],
        assignments: {
          a: { p1: '1-10(부)', p2: '1학년(복2)', p3: '2-9(정)', p4: '１-３(정)', p5: '10-1(정)', p6: '1-2(부)' },
          b: { p1: '1-10(정)', p2: '1학년(복)', p6: '1-2' },
        },
      };
      return roomTable(doc).map(({ area, entries }) => [area, Object.fromEntries(entries)]);
    });
    assert.deepEqual(table, [
      ['1-2', { p6: ['가(부)', '나'] }],
      ['１-３', { p4: ['가(정)'] }],
      ['1-10', { p1: ['나(정)', '가(부)'] }],
      ['1학년(복)', { p2: ['가(2)', '나'] }],
      ['2-9', { p3: ['가(정)'] }],
      ['10-1', { p5: ['가(정)'] }],
    ]);

    // The shared room-order and seat tables, which the program's tests read too.
    const rooms = JSON.parse(readFileSync(join(sourceDir, 'tests', 'room_cases.json'), 'utf8'));
    const ordered = await page.evaluate(async ({ areas, entries }) => {
      const { compareAreas, compareEntries } = await import('./rules/room_table.js');
      return {
        areas: areas.map(([given, expected]) => [[...given].sort(compareAreas), expected]),
        entries: entries.map(([given, expected]) => [[...given].sort(compareEntries), expected]),
      };
    }, rooms);
    for (const [found, expected] of [...ordered.areas, ...ordered.entries]) assert.deepEqual(found, expected);

    const seats = JSON.parse(readFileSync(join(sourceDir, 'tests', 'seat_cases.json'), 'utf8'));
    const planned = await page.evaluate(async ({ seats, capacity }) => {
      const { seatLabels, seatPlan } = await import('./rules/seat_plan.js');
      return {
        seats: seats.map((row) => seatLabels({ config: row.config, classSubjects: { P: row.subjects } }, 'P')),
        capacity: capacity.map(({ doc }) => [seatPlan(doc).required, seatPlan(doc).available]),
      };
    }, seats);
    assert.deepEqual(planned.seats, seats.seats.map((row) => row.labels));
    assert.deepEqual(planned.capacity, seats.capacity.map((row) => [row.required, row.available]));
  });
});

const SAMPLE = readFileSync(join(sourceDir, 'examples', 'school.json'), 'utf8');
const cell = (page, teacherId, periodId) => page.locator(`#result-view tr[data-teacher="${teacherId}"] td[data-period="${periodId}"]`);
const check = (page, number) => page.locator('#validation-view .check').nth(number - 1);
const operations = (bridge) => bridge.calls.map((c) => c.name);

async function pickFor(page, teacherId, periodId) {
  await cell(page, teacherId, periodId).click();
  await page.waitForSelector('#label-dialog[open]');
}

async function typeLabel(page, label) {
  await page.fill('#label-dialog .picker__text', label);
  await page.press('#label-dialog .picker__text', 'Enter');
}

test('the result and validation views: run, checked manual changes, undo and redo, export', STEP, async () => {
  await withApp({ workingCopy: SAMPLE }, async ({ page, bridge, dir }) => {
    await click(page, '[data-action="run"]');
    await waitForStatus(page, '자동 배정을 마쳤습니다');
    // A run that assigned shows its result.
    assert.equal(await page.isVisible('#result-view'), true);
    assert.deepEqual(await page.locator('.result-grid__day').allTextContents(), ['7월 1일(화)', '7월 2일(수)', '7월 3일(목)']);
    await checkRowWindow(page, { ...RESULT_WINDOW, first: 't01', last: 't60', total: 60 });
    // Every label is coloured by its role class.
    const roles = await page.locator('.result-grid__cell:not(:empty)').evaluateAll((cells) =>
      cells.map((c) => [c.textContent, c.className.match(/role--(\w+)/)?.[1]]),
    );
    assert.ok(roles.length > 100);
    const expected = (label) =>
      label.includes('(수업)') ? 'cls' : label.includes('(정)') ? 'main' : label.includes('(부)') ? 'sub' : label.includes('복') ? 'hall' : label.includes('분리') ? 'sep' : 'sp';
    for (const [label, style] of roles) assert.equal(style, expected(label), label);
    await page.screenshot({ path: join(artifacts, 'result.png') });

    // The per-room grid: one row per room or post, its invigilators per period.
    await click(page, '#result-view [data-mode="rooms"]');
    const rooms = await page.locator('#result-view tbody th').allTextContents();
    assert.equal(rooms[0], '1-1');
    assert.ok(rooms.includes('3학년(복)') && rooms.indexOf('1-5') < rooms.indexOf('1학년(특수)'), rooms.join());
    const firstRoom = await page.locator('#result-view tbody tr').first().locator('td').first().textContent();
    assert.match(firstRoom, /^\S+\(정\)\n\S+\(부\)$/);
    // Each cell heads with the grade's subject; no seat is open after a full run.
    assert.equal(await page.locator('#result-view tbody tr').first().locator('td').first().getAttribute('data-subject'), '국어');
    assert.equal(await page.locator('#result-view .result-grid__open').count(), 0);
    await page.screenshot({ path: join(artifacts, 'result_rooms.png') });
    await click(page, '#result-view [data-mode="teachers"]');

    // A run over existing assignments asks first; cancelled, nothing runs.
    await click(page, '[data-action="run"]');
    await answerDialog(page, '취소');
    assert.equal(operations(bridge).filter((name) => name === 'run_algorithm').length, 1);

    // A label the check refuses: warned of while typed, its reasons shown,
    // and cancelling changes nothing.
    const before = await cell(page, 't01', 'p01').textContent();
    await pickFor(page, 't01', 'p01');
    await page.fill('#label-dialog .picker__text', '2학년(특수)');
    // 전재원 holds three duties, his limit, elsewhere: a fourth is over it.
    const overLimit = '배정 제한(시간) 초과 (설정:3시간, 실제:4시간)';
    assert.equal(await page.textContent('#label-dialog .picker__warning'), `특수학급 권한 없음\n본인 담당교과(국어) 배정 위반\n${overLimit}`);
    await page.press('#label-dialog .picker__text', 'Enter');
    await page.waitForSelector('#ask-dialog[open]');
    // The program judges the changed plan: the seat is full, too.
    assert.equal(
      await page.textContent('#ask-dialog .dialog__text'),
      "이 배정은 규칙에 맞지 않습니다.\n[2025-07-01 1교시] '2학년(특수)' 중복 배정 (필요 2명, 배정 3명)\n" +
        `[전재원] 특수학급 권한 없음\n[전재원] 본인 담당교과(국어) 배정 위반\n[전재원] ${overLimit}`,
    );
    await answerDialog(page, '취소');
    await waitForStatus(page, '배정 변경을 취소했습니다.');
    assert.equal(await cell(page, 't01', 'p01').textContent(), before);
    assert.ok(!operations(bridge).includes('revalidate'));

    // The picker is modal: the focus stays in it, a click beside it lands on
    // its cover, and Escape gives up, changing nothing.
    await pickFor(page, 't01', 'p01');
    await page.evaluate(() => document.querySelector('[data-tab="setup"]').focus());
    assert.ok(await page.evaluate(() => document.querySelector('#label-dialog').contains(document.activeElement)));
    assert.equal(await page.evaluate(() => document.elementFromPoint(20, 300).id), 'dialog-cover');
    await page.keyboard.press('Escape');
    await page.waitForSelector('#label-dialog:not([open])', { state: 'attached' });
    // The cover goes once the dialog's closing has been handled.
    await page.waitForSelector('#dialog-cover', { state: 'hidden' });
    assert.equal(await cell(page, 't01', 'p01').textContent(), before);
    assert.equal(operations(bridge).filter((name) => name === 'check_manual_change').length, 1);

    // Confirmed despite the reasons: made, revalidated, the teacher marked.
    await pickFor(page, 't01', 'p01');
    await typeLabel(page, '2학년(특수)');
    await answerDialog(page, '그래도 배정');
    await waitForStatus(page, '전재원: 2학년(특수) 배정. 다시 검증했습니다: 위반 사항이 있습니다.');
    assert.equal(await cell(page, 't01', 'p01').textContent(), '2학년(특수)');
    assert.match(await cell(page, 't01', 'p01').getAttribute('class'), /role--sp/);
    assert.match(await page.locator('#result-view tr[data-teacher="t01"]').getAttribute('class'), /is-marked/);
    await page.locator('#result-view .result__scroll').evaluate((box) => (box.scrollTop = box.scrollHeight));
    await page.locator('#result-view tr[data-teacher="t60"]').waitFor();
    await click(page, '[data-tab="validation"]');
    assert.equal(await check(page, 3).locator('.check__verdict').textContent(), '위반');
    assert.deepEqual(await check(page, 3).locator('.check__message').allTextContents(), ['[전재원] 특수학급 권한 없음']);
    // The message leads to the teacher's row, brought back into the grid
    // scrolled to its end.
    await click(page, '#validation-view .check__message[data-named="전재원"]');
    assert.equal(await page.textContent('#result-view tr[data-teacher="t01"] > th.is-focused'), '전재원');
    await click(page, '[data-tab="validation"]');
    await page.keyboard.press('Control+z');
    await waitForStatus(page, '되돌렸습니다. 다시 검증했습니다: 모든 검사 통과.');

    // A cleared seat fails check 1 and offers the seat in the picker; undo
    // and redo each revalidate.
    await click(page, '[data-tab="result"]');
    const occupied = page.locator('#result-view tr[data-teacher="t02"] .result-grid__cell:not(:empty)').first();
    const seat = await occupied.textContent();
    const periodId = await occupied.getAttribute('data-period');
    await pickFor(page, 't02', periodId);
    await click(page, '[data-pick="clear"]');
    await page.waitForFunction(() => document.querySelector('#status').textContent.includes('배정을 비웠습니다'));
    await settle(page);
    assert.equal(await cell(page, 't02', periodId).textContent(), '');
    // The per-room grid shows the seat as open.
    await click(page, '#result-view [data-mode="rooms"]');
    assert.equal(await page.locator('#result-view .result-grid__open').count(), 1);
    await click(page, '#result-view [data-mode="teachers"]');
    await pickFor(page, 't02', periodId);
    assert.deepEqual(await page.locator('#label-dialog [data-seat]').allTextContents(), [seat]);
    await click(page, '[data-pick="cancel"]');
    await click(page, '[data-tab="validation"]');
    assert.equal(await check(page, 1).locator('.check__name').textContent(), '1. 모든 구역/학급 배정 완료 (누락 없음)');
    assert.equal(await check(page, 1).locator('.check__verdict').textContent(), '위반');
    assert.match(await check(page, 1).locator('.check__message').first().textContent(), new RegExp(`배정 누락`));
    await page.screenshot({ path: join(artifacts, 'validation.png') });
    await page.keyboard.press('Control+z');
    await waitForStatus(page, '되돌렸습니다. 다시 검증했습니다: 모든 검사 통과.');
    assert.equal(await check(page, 1).locator('.check__verdict').textContent(), '통과');
    await page.keyboard.press('Control+Shift+z');
    await waitForStatus(page, '다시 했습니다. 다시 검증했습니다: 위반 사항이 있습니다.');
    assert.equal(await check(page, 1).locator('.check__verdict').textContent(), '위반');
    // Its message leads to the period in the result grid.
    await click(page, '#validation-view .check__message[data-named]');
    assert.equal(await page.isVisible('#result-view'), true);
    const named = await page.locator('#result-view th.is-focused').getAttribute('data-named');
    assert.ok((await check(page, 1).locator('.check__message').textContent()).startsWith(`[${named}]`));
    await page.keyboard.press('Control+z');
    await waitForStatus(page, '되돌렸습니다.');

    // A swap of two teachers' labels in one period is one change, checked both ways.
    await click(page, '[data-tab="result"]');
    await pickFor(page, 't02', periodId);
    await page.click('#label-dialog .picker__swap summary');
    // The partner is one whose row is on screen, to see the swap there.
    const rowsShown = await page.locator('#result-view tr[data-teacher]').evaluateAll((rows) => rows.map((r) => r.dataset.teacher));
    const holders = await page.locator('#label-dialog [data-holder]').evaluateAll((buttons) => buttons.map((b) => b.dataset.holder));
    const partnerId = holders.find((id) => rowsShown.includes(id));
    const partner = page.locator(`#label-dialog [data-holder="${partnerId}"]`);
    const partnerSeat = (await partner.textContent()).split(' · ')[0];
    await page.screenshot({ path: join(artifacts, 'picker.png') });
    await partner.click();
    await page.waitForFunction(
      () => document.querySelector('#ask-dialog').open || document.querySelector('#status').textContent.includes('맞바꿨습니다'),
    );
    if (await page.locator('#ask-dialog[open]').count()) {
      assert.match(await page.textContent('#ask-dialog .dialog__text'), /\[.+\] /);
      await answerDialog(page, '그래도 배정');
    }
    await page.waitForFunction(() => document.querySelector('#status').textContent.includes('맞바꿨습니다'));
    await settle(page);
    assert.equal(await cell(page, 't02', periodId).textContent(), partnerSeat);
    assert.equal(await cell(page, partnerId, periodId).textContent(), seat);
    await page.keyboard.press('Control+z');
    await waitForStatus(page, '되돌렸습니다.');
    assert.equal(await cell(page, 't02', periodId).textContent(), seat);
    assert.equal(await cell(page, partnerId, periodId).textContent(), partnerSeat);

    // The statistics sort by a clicked column; the chart has a row per teacher.
    await click(page, '[data-tab="validation"]');
    await click(page, '#validation-view th[data-sort="total"]');
    const totals = (await page.locator('#validation-view .stats tbody td:nth-child(2)').allTextContents()).map(Number);
    assert.deepEqual(totals, [...totals].sort((a, b) => b - a));
    assert.equal(await page.locator('#validation-view .chart .chart__name').count(), 60);

    // Export proposes the result file name and reports where it went.
    const workbook = join(dir, '결과.xlsx');
    bridge.answer(workbook);
    await click(page, '[data-action="export"]');
    await waitForStatus(page, `결과 엑셀을 저장했습니다: ${workbook}`);
    assert.equal(bridge.calls.find((c) => c.name === 'export_excel').args[1], '시험감독배정_최종결과.xlsx');
    // An exported plan is the published one.
    assert.ok(operations(bridge).slice(operations(bridge).indexOf('export_excel')).includes('mark_published'));
    // The program's own workbook reader opens it.
    bridge.answer(workbook);
    const read = await bridge.forward('upload_excel', '[]');
    assert.equal(JSON.parse(read.payload).success, true, read.payload);
  });
});

// Waits until the page has drawn the replies of the calls it has made: the
// bridge answers in order, so a reply to a call made now comes after them.
async function drained(page, bridge) {
  await bridge.forward('get_bounds', '[]');
  bridge.calls.pop();
  await settle(page);
}

test('the result grid keeps the rows that show the same and redraws the others', STEP, async () => {
  await withApp({ workingCopy: SAMPLE }, async ({ page, bridge }) => {
    await click(page, '[data-action="run"]');
    await waitForStatus(page, '자동 배정을 마쳤습니다');
    // The failing cells are marked after the run's validation.
    await drained(page, bridge);
    await click(page, '[data-tab="result"]');
    // Rows are tagged; a row made anew has no tag.
    const rows = page.locator('#result-view tr[data-teacher]');
    const tag = () => rows.evaluateAll((all) => all.forEach((row) => (row.kept = true)));
    const newRows = () => rows.evaluateAll((all) => all.filter((row) => !row.kept).map((row) => row.dataset.teacher));
    const marked = () => rows.evaluateAll((all) => all.filter((row) => row.matches('.is-marked')).map((row) => row.dataset.teacher));
    // Each row's marks: its name's and its failing cells' with their reasons.
    const marks = () =>
      rows.evaluateAll((all) =>
        Object.fromEntries(
          all.map((row) => [row.dataset.teacher, JSON.stringify([row.matches('.is-marked'), [...row.querySelectorAll('.is-broken')].map((c) => c.title)])]),
        ),
      );
    const row = (teacherId) => page.locator(`#result-view tr[data-teacher="${teacherId}"]`);
    await tag();
    await click(page, '[data-tab="validation"]');
    await click(page, '[data-tab="result"]');
    assert.deepEqual(await newRows(), []);

    // A manual change makes that teacher's row anew, and those whose marks
    // the revalidation changed; no other. Only the rows replaced leave the
    // table: a kept row moved would be laid out again.
    const marksBefore = await marks();
    await page.evaluate(() => {
      window.removedRows = [];
      new MutationObserver((records) => {
        for (const record of records) window.removedRows.push(...[...record.removedNodes].map((row) => row.dataset.teacher));
      }).observe(document.querySelector('#result-view tbody'), { childList: true });
    });
    await pickFor(page, 't01', 'p01');
    await typeLabel(page, '2학년(특수)');
    await answerDialog(page, '그래도 배정');
    await waitForStatus(page, '전재원: 2학년(특수) 배정. 다시 검증했습니다');
    await drained(page, bridge);
    const markedAfter = await marked();
    const marksAfter = await marks();
    const markChanged = Object.keys(marksAfter).filter((id) => marksBefore[id] !== marksAfter[id]);
    assert.deepEqual(new Set(await newRows()), new Set(['t01', ...markChanged]));
    assert.deepEqual(new Set(await page.evaluate(() => window.removedRows)), new Set(['t01', ...markChanged]));

    // What a row shows besides its labels is redrawn too: the load after a
    // weight changes (5 to 9 for 정), the name after a rename.
    const load = () => row('t01').locator('.result-grid__load').textContent();
    const [total, workload] = (await load()).split(' / ').map(Number);
    const mains = (await row('t01').locator('.result-grid__cell').allTextContents()).filter((label) => label.includes('(정)')).length;
    assert.ok(mains > 0);
    await click(page, '[data-tab="setup"]');
    await setField(page, page.locator('[data-focus="rule:fatigueMain"]'), '9');
    await click(page, '[data-tab="result"]');
    assert.equal(await load(), `${total} / ${workload + 4 * mains}`);
    // A teacher that no check names, so that only the name changes.
    const id = ['t02', 't03', 't04'].find((other) => !markedAfter.includes(other));
    const name = `${await row(id).locator('th').textContent()}2`;
    await click(page, '[data-tab="teachers"]');
    await setField(page, page.locator(`[data-focus="name:${id}"]`), name);
    await click(page, '[data-tab="result"]');
    assert.equal(await row(id).locator('th').textContent(), name);
  });
});

test('a plain run short of invigilators keeps the assignments and shows the shortage', STEP, async () => {
  const sample = JSON.parse(SAMPLE);
  // The switch that lets the optimizer take over a failed run is off.
  const config = { ...sample.config, improveAfterRun: false };
  const short = { ...sample, config, teachers: sample.teachers.slice(0, 5), assignments: { t01: { p01: '1-1(정)' } } };
  await withApp({ workingCopy: JSON.stringify(short) }, async ({ page }) => {
    await click(page, '[data-action="run"]');
    await answerDialog(page, '다시 배정');
    await waitForStatus(page, '감독 가능 인원이 부족해 배정하지 않았습니다 (필요 ');
    const [, required, available] = (await status(page)).match(/필요 (\d+)자리, 가능 (\d+)자리/);
    await click(page, '[data-tab="validation"]');
    assert.equal(
      await page.textContent('.validation__shortage'),
      `감독 인원 부족: 필요 ${required}자리, 가능 ${available}자리 (${required - available}자리 부족)`,
    );
    await click(page, '[data-tab="result"]');
    assert.equal(await cell(page, 't01', 'p01').textContent(), '1-1(정)');
  });
});

// The footer's verdict of the document's verification.
const verdict = (page) => page.locator('#summary-list dd').last().textContent();
async function waitForVerdict(page, text) {
  await page.waitForFunction((text) => document.querySelector('#summary-list dd:last-of-type').textContent === text, text);
  await settle(page);
}

test('edits bring a fresh verification, and one history undoes every edit across tabs', STEP, async () => {
  await withApp({ workingCopy: SAMPLE }, async ({ page }) => {
    await click(page, '[data-action="run"]');
    await waitForStatus(page, '자동 배정을 마쳤습니다');
    assert.equal(await verdict(page), '모든 검사 통과');

    // An absence in a period where the teacher holds a seat: the footer and
    // the validation view no longer say the plan passes.
    await click(page, '[data-tab="result"]');
    const held = (await page.locator('#result-view tr[data-teacher="t01"] .result-grid__cell').allTextContents()).findIndex(Boolean);
    await click(page, '[data-tab="teachers"]');
    await click(page, '#roster [data-intent="openAbsences"][data-id="t01"]');
    await page.locator('#absence-panel li').nth(held).locator('[data-absence="type"]').selectOption('ALL');
    await waitForVerdict(page, '위반 사항 있음');
    await click(page, '[data-tab="validation"]');
    assert.equal(await check(page, 4).locator('.check__verdict').textContent(), '위반');

    // Undone from another tab, and checked again.
    await click(page, '[data-tab="setup"]');
    await page.keyboard.press('Control+z');
    await waitForStatus(page, '되돌렸습니다. 다시 검증했습니다: 모든 검사 통과.');
    assert.equal(await verdict(page), '모든 검사 통과');

    // Removing a teacher leaves seats empty; undoing brings the teacher back.
    await click(page, '[data-tab="teachers"]');
    await click(page, '#roster [data-intent="remove"][data-id="t02"]');
    await answerDialog(page, '삭제');
    await waitForVerdict(page, '위반 사항 있음');
    await click(page, '[data-tab="result"]');
    assert.match(await page.textContent('#result-view .result__notice'), /규칙 위반/);
    await page.keyboard.press('Control+z');
    await waitForStatus(page, '되돌렸습니다. 다시 검증했습니다: 모든 검사 통과.');
    assert.equal(await page.locator('#result-view tr[data-teacher="t02"]').count(), 1);
    assert.ok(await page.isHidden('#result-view .result__notice'));
    await page.keyboard.press('Control+Shift+z');
    await waitForStatus(page, '다시 했습니다. 다시 검증했습니다: 위반 사항이 있습니다.');
  });
});

test('a run with nothing to assign says what is missing; errors stay in the log until read; help', STEP, async () => {
  await withApp({}, async ({ page, bridge }) => {
    await click(page, '[data-action="run"]');
    assert.equal(await status(page), '자동 배정을 하지 않았습니다: 시험 교시가 없어 배정할 자리가 없습니다. 설정 탭에서 시험일과 교시를 추가하세요.');
    await click(page, '[data-intent="addDay"]');
    await click(page, '[data-action="run"]');
    assert.match(await status(page), /^자동 배정을 하지 않았습니다: 배정할 감독 자리가 없습니다/);
    assert.ok(!operations(bridge).includes('run_algorithm'));

    // An error replaced on the line stays marked until the log is opened,
    // which shows every message in full, the newest first.
    await click(page, '[data-action="new"]');
    await answerDialog(page, '저장하지 않음');
    assert.equal(await status(page), '새 프로젝트를 시작했습니다.');
    assert.equal(await page.textContent('#status-unread'), '읽지 않은 오류 2');
    await click(page, '#status');
    assert.deepEqual(await page.locator('#status-log .status-log__text').allTextContents(), [
      '새 프로젝트를 시작했습니다.',
      '자동 배정을 하지 않았습니다: 배정할 감독 자리가 없습니다. 설정 탭에서 학년별 학급 수와 교시별 과목을 정하세요.',
      '자동 배정을 하지 않았습니다: 시험 교시가 없어 배정할 자리가 없습니다. 설정 탭에서 시험일과 교시를 추가하세요.',
      '준비되었습니다.',
    ]);
    assert.ok(await page.isHidden('#status-unread'));

    // Help: F1 opens it at the steps, a card's "?" at its topic.
    await page.keyboard.press('F1');
    assert.equal(await page.getAttribute('#help-dialog [data-topic].is-focused', 'data-topic'), 'steps');
    await page.keyboard.press('Escape');
    await click(page, '#setup-view [data-help="rules"]');
    assert.match(await page.textContent('#help-dialog [data-topic].is-focused'), /피로도.*균형 기준.*연속 감독 최대.*하루 감독 횟수 차이/s);
    await click(page, '#help-dialog [data-close]');
    assert.ok(await page.isHidden('#help-dialog'));
  });
});

// Types a date into a date field key by key, as a user does, and presses
// Enter. The field's parts come in the browser's order: the part that takes
// the focus first is found by stepping it up and back.
async function typeDate(page, field, date) {
  const [year, month, day] = date.split('-');
  await field.focus();
  const before = (await field.inputValue()).split('-');
  await page.keyboard.press('ArrowUp');
  const first = (await field.inputValue()).split('-').findIndex((part, i) => part !== before[i]);
  await page.keyboard.press('ArrowDown');
  const orders = [[year, month, day], [month, day, year], [day, month, year]];
  await page.keyboard.type(orders[first].join(''));
  await page.keyboard.press('Enter');
  await settle(page);
}

test('hand entry: homerooms read as the import reads them, dates typed with the keyboard, period order shown', STEP, async () => {
  await withApp({ workingCopy: SAMPLE }, async ({ page }) => {
    // A homeroom typed as the roster import understands it is stored the
    // same way; one that is no class of the set-up is flagged.
    await click(page, '[data-tab="teachers"]');
    const homeroom = page.locator('[data-focus="homeroom:t01"]');
    const typed = [
      ['1학년 3반', '1-3', false],
      ['1 - 3', '1-3', false],
      ['9-9', '9-9', true],
      ['2026-02', '2026-02', true],
    ];
    for (const [text, stored, flagged] of typed) {
      await setField(page, homeroom, text);
      assert.equal(await homeroom.inputValue(), stored, text);
      assert.equal((await homeroom.getAttribute('aria-invalid')) === 'true', flagged, text);
    }
    // The shared table of homerooms, which the roster import's test reads too.
    const { homerooms } = JSON.parse(readFileSync(join(sourceDir, 'tests', 'homeroom_cases.json'), 'utf8'));
    const stored = await page.evaluate(async (homerooms) => {
      const { readField } = await import('./fields.js');
      const field = Object.assign(document.createElement('input'), { value: '' });
      field.dataset.check = 'homeroom';
      return homerooms.map(([typed]) => readField(Object.assign(field, { value: typed })).value);
    }, homerooms);
    assert.deepEqual(stored, homerooms.map(([, expected]) => expected));

    // An exam date typed digit by digit keeps the field until Enter.
    await click(page, '[data-tab="setup"]');
    await typeDate(page, page.locator('.day[data-date="2025-07-03"] input[type="date"]'), '2025-07-07');
    assert.equal(await page.locator('.day[data-date="2025-07-07"] .day__weekday').textContent(), '(월)');
    await typeDate(page, page.locator('.day[data-date="2025-07-07"] input[type="date"]'), '2025-07-12');
    assert.equal(await page.locator('.day[data-date="2025-07-12"] .day__weekday').textContent(), '(토) 주말');

    // A period named without a number goes last in its day, and says so.
    await setField(page, page.locator('[data-focus="period-name:p01"]'), '조회');
    const day = page.locator('.day[data-date="2025-07-01"] tbody tr[data-period]');
    assert.equal(await day.last().getAttribute('data-period'), 'p01');
    assert.match(await day.last().locator('.grid__order').textContent(), /번호 없음$/);
  });
});

test('the picker judges typed labels against the plan and both teachers of a swap', STEP, async () => {
  const sample = JSON.parse(SAMPLE);
  const doc = { ...sample, assignments: { t02: { p01: '1-1(정)' }, t03: { p01: '1-3(정)' } } };
  await withApp({ workingCopy: JSON.stringify(doc) }, async ({ page }) => {
    await click(page, '[data-tab="result"]');
    // 류기태 takes 1-3(정) unopposed; 문채원 would take 1-1(정), her own homeroom.
    await pickFor(page, 't02', 'p01');
    await page.click('#label-dialog .picker__swap summary');
    assert.match(await page.getAttribute('#label-dialog [data-holder="t03"]', 'title'), /^문채원: .*담임/);

    // A typed label that is no seat of the period is warned of and asked about.
    await page.fill('#label-dialog .picker__text', '9-9(정)');
    assert.equal(await page.textContent('#label-dialog .picker__warning'), "'9-9(정)'은(는) 이 교시의 감독 자리가 아닙니다.");
    await page.press('#label-dialog .picker__text', 'Enter');
    await page.waitForSelector('#ask-dialog[open]');
    assert.match(await page.textContent('#ask-dialog .dialog__text'), /'9-9\(정\)'은\(는\) 이 교시의 감독 자리가 아닙니다\./);
    await answerDialog(page, '취소');
    assert.equal(await cell(page, 't02', 'p01').textContent(), '1-1(정)');
    // A name shows whole on hover.
    assert.equal(await page.getAttribute('#result-view tr[data-teacher="t03"] > th', 'title'), '문채원');
  });
});

test('swaps across periods, failing cells marked with why, teacher search, long names cut short', STEP, async () => {
  const sample = JSON.parse(SAMPLE);
  const longName = '가나다라마바사아자차카타파하가나다라마바사';
  sample.teachers[0].name = longName;
  const doc = { ...sample, assignments: { t02: { p01: '1-1(정)' }, t03: { p02: '1-3(정)' } } };
  await withApp({ workingCopy: JSON.stringify(doc) }, async ({ page }) => {
    await click(page, '[data-tab="result"]');
    const swapTo = async (from, to) => {
      await pickFor(page, ...from);
      await click(page, '[data-pick="cross"]');
      assert.match(await status(page), /맞바꿀 칸을 누르세요/);
      assert.match(await cell(page, ...from).getAttribute('class'), /is-swap-source/);
      await cell(page, ...to).click();
    };

    // 류기태's seat in period 1 for 문채원's in period 2: her own homeroom,
    // judged before the swap is made as one change.
    await swapTo(['t02', 'p01'], ['t03', 'p02']);
    await page.waitForSelector('#ask-dialog[open]');
    assert.equal(await page.textContent('#ask-dialog .dialog__text'), '이 배정은 규칙에 맞지 않습니다.\n[문채원] 본인 담임학급(1-1) 배정 위반');
    await answerDialog(page, '그래도 배정');
    await waitForStatus(page, '류기태, 문채원: 맞바꿨습니다. 다시 검증했습니다');
    const labels = () => Promise.all(['t02', 't03'].flatMap((t) => ['p01', 'p02'].map((p) => cell(page, t, p).textContent())));
    assert.deepEqual(await labels(), ['', '1-3(정)', '1-1(정)', '']);
    // The failing cell is marked, its reason on hover.
    await page.waitForSelector('#result-view .is-broken');
    assert.deepEqual(await page.locator('#result-view .is-broken').evaluateAll((cells) => cells.map((c) => [c.dataset.period, c.title])), [
      ['p01', '본인 담임학급(1-1) 배정 위반'],
    ]);
    await page.keyboard.press('Control+z');
    await waitForStatus(page, '되돌렸습니다.');
    assert.deepEqual(await labels(), ['1-1(정)', '', '', '1-3(정)']);
    await page.waitForSelector('#result-view .is-broken', { state: 'detached' });

    // One teacher's two cells, across days; Escape gives a swap up.
    await swapTo(['t02', 'p01'], ['t02', 'p04']);
    await waitForStatus(page, '류기태: 두 교시의 배정을 맞바꿨습니다.');
    assert.deepEqual([await cell(page, 't02', 'p01').textContent(), await cell(page, 't02', 'p04').textContent()], ['', '1-1(정)']);
    await pickFor(page, 't03', 'p02');
    await click(page, '[data-pick="cross"]');
    await page.keyboard.press('Escape');
    await waitForStatus(page, '맞바꾸기를 취소했습니다.');
    assert.equal(await page.locator('#result-view .is-swap-source').count(), 0);
    // So does a change of the document: the next click asks anew.
    await pickFor(page, 't03', 'p02');
    await click(page, '[data-pick="cross"]');
    await page.keyboard.press('Control+z');
    await waitForStatus(page, '되돌렸습니다.');
    assert.equal(await page.locator('#result-view .is-swap-source').count(), 0);
    await pickFor(page, 't02', 'p01');
    await click(page, '[data-pick="cancel"]');

    // A long name is cut short, whole on hover.
    const nameCell = page.locator('#result-view tr[data-teacher="t01"] > th');
    assert.equal(await nameCell.getAttribute('title'), longName);
    assert.ok((await nameCell.boundingBox()).width < 120);

    // Ctrl+F finds a teacher out of the rows in the page, Escape closes it.
    await page.keyboard.press('Control+f');
    await page.keyboard.type('안소');
    await settle(page);
    assert.equal(await page.textContent('#result-view th.is-focused'), '안소영');
    assert.equal(await page.textContent('.teacher-search__count'), '1 / 1');
    await page.keyboard.press('Escape');
    assert.equal(await page.isVisible('.teacher-search'), false);
    // In the roster, Enter puts the cursor in the teacher's name.
    await click(page, '[data-tab="teachers"]');
    await page.keyboard.press('Control+f');
    await page.keyboard.type('안소');
    await page.keyboard.press('Enter');
    await settle(page);
    assert.equal(await page.evaluate(() => document.activeElement.value), '안소영');
  });
});

// A plan of the sample school by the optimizer.
const samplePlan = (seed) =>
  JSON.parse(execFileSync(cli, ['improve', join(sourceDir, 'examples', 'school.json'), '--seconds', '0.3', '--seed', String(seed)], { encoding: 'utf8' }))
    .assignments;
const dutyCount = (plan, id) => Object.keys(plan[id] ?? {}).length;

// The 변경 안내 choice of the print dialog: whether it is offered, and if
// not, why.
async function changeSlipsOffer(page) {
  await page.keyboard.press('Control+KeyP');
  await page.waitForSelector('.print-dialog[open]');
  const row = page.locator('.print-dialog__kind').filter({ has: page.locator('input[value="changes"]') });
  const offer = { enabled: await row.locator('input').isEnabled(), missing: await row.locator('.print-dialog__missing').allTextContents() };
  await page.locator('.print-dialog').getByRole('button', { name: '취소' }).click();
  return offer;
}

test('exam week: a teacher absent after the plan is covered in one undoable step, and the change record lists the changed cells', STEP, async () => {
  const plan = samplePlan(1);
  const [absent, duties] = Object.entries(plan).find(([, cells]) => Object.keys(cells).length >= 2);
  const [periodId, label] = Object.entries(duties)[0];
  const sample = JSON.parse(SAMPLE);
  const teachers = sample.teachers.map((t) => (t.id === absent ? { ...t, absences: { [periodId]: { type: 'ALL' } } } : t));
  const doc = { ...sample, teachers, assignments: plan, published: { at: '2025-06-30T09:00:00Z', assignments: plan } };
  await withApp({ workingCopy: JSON.stringify(doc) }, async ({ page }) => {
    await click(page, '[data-tab="result"]');
    const count = page.locator('[data-week="changes"]');
    await page.waitForFunction(() => document.querySelector('[data-week="changes"]').textContent === '변경 0건');
    assert.deepEqual(await changeSlipsOffer(page), { enabled: false, missing: ['배포 이후 바뀐 감독이 없습니다.'] });

    await click(page, '[data-week="substitute"]');
    await page.waitForSelector('#ask-dialog[open]');
    assert.equal(await page.textContent('#ask-dialog .dialog__title'), '대체 감독안');
    const proposed = await page.locator('#ask-dialog .changes__teacher li').allTextContents();
    const { date, name } = doc.periods.find((p) => p.id === periodId);
    assert.ok(proposed.includes(`${dateHeading(date)} ${name}: ${label} → (없음)`), proposed.join('\n'));
    await page.screenshot({ path: join(artifacts, 'substitute.png') });
    await answerDialog(page, '적용');
    await waitForStatus(page, '대체 감독을 적용했습니다');
    assert.equal(await cell(page, absent, periodId).textContent(), '');
    await page.waitForFunction((n) => document.querySelector('[data-week="changes"]').textContent === `변경 ${n}건`, proposed.length);
    assert.deepEqual(await changeSlipsOffer(page), { enabled: true, missing: [] });

    // The record since the published plan holds exactly the proposal's cells;
    // the moment of publishing reads in local time, not as recorded (UTC).
    await click(page, '[data-week="changes"]');
    await page.waitForSelector('#ask-dialog[open]');
    assert.match(await page.textContent('#ask-dialog .dialog__text'), /^2025-06-(29|30) \d\d:00 배포 이후 바뀐 칸 \d+개\.$/);
    assert.deepEqual(await page.locator('#ask-dialog .changes__teacher li').allTextContents(), proposed);
    await page.screenshot({ path: join(artifacts, 'changes.png') });
    await answerDialog(page, '닫기');

    // One undo restores the plan as it was.
    await page.keyboard.press('Control+KeyZ');
    await waitForStatus(page, '되돌렸습니다.');
    assert.equal(await cell(page, absent, periodId).textContent(), label);
    await page.waitForFunction(() => document.querySelector('[data-week="changes"]').textContent === '변경 0건');
    assert.equal(await count.textContent(), '변경 0건');
  });
});

test('exam week: an earlier exam carried after review, the year beside this exam, and the next exam made from this one', STEP, async () => {
  const sample = JSON.parse(SAMPLE);
  const plan = samplePlan(2);
  const earlierPlan = samplePlan(3);
  // In the earlier exam the first teacher taught another subject, and one
  // teacher has left since.
  const [first] = sample.teachers;
  const earlier = {
    ...sample,
    exam: { title: '1학기 중간고사' },
    teachers: [{ ...first, subject: '옛 교과' }, ...sample.teachers.slice(1), { id: 'gone', name: '떠난교사', subject: '국어' }],
    assignments: { ...earlierPlan, gone: { p01: '1-1(정)' } },
  };
  await withApp({ workingCopy: JSON.stringify({ ...sample, assignments: plan }) }, async ({ page, bridge, dir }) => {
    writeFileSync(join(dir, 'earlier.json'), JSON.stringify(earlier));
    bridge.answer(join(dir, 'earlier.json'));
    await click(page, '[data-tab="result"]');
    // Nothing is published yet: no changes are counted, and the record
    // says it shows the whole plan.
    await page.waitForFunction(() => document.querySelector('[data-week="changes"]').textContent === '배포 전');
    await click(page, '[data-week="changes"]');
    await page.waitForSelector('#ask-dialog[open]');
    assert.equal(await page.textContent('#ask-dialog .dialog__title'), '배포 전 배정');
    await waitForStatus(page, '아직 배포한 배정이 없습니다.');
    await answerDialog(page, '닫기');
    await click(page, '[data-week="earlier"]');
    await page.waitForSelector('#ask-dialog[open]');
    assert.equal(await page.textContent('#ask-dialog .dialog__title'), '이전 누적: 1학기 중간고사');
    assert.match(await page.textContent('#ask-dialog .dialog__scroll'), /명단에 없는 교사 1명은 가져오지 않습니다: 떠난교사/);
    await page.locator('#ask-dialog .review__row select').selectOption(first.id);
    await answerDialog(page, '가져오기');
    await waitForStatus(page, `'1학기 중간고사'의 누적을 교사 ${sample.teachers.length}명에게 더했습니다.`);

    const yearRow = async (name) => {
      await click(page, '[data-week="year"]');
      await page.waitForSelector('#ask-dialog[open]');
      const cells = await page.locator('#ask-dialog tbody tr').filter({ has: page.getByRole('cell', { name, exact: true }) }).locator('td').allTextContents();
      await answerDialog(page, '닫기');
      return cells;
    };
    const before = dutyCount(earlierPlan, first.id);
    const now = dutyCount(plan, first.id);
    const row = await yearRow(first.name);
    assert.equal(row[1].split('회')[0], String(now));
    assert.equal(row[2].split('회')[0], String(before));
    assert.equal(row[3].split('회')[0], String(before + now));

    // The next exam keeps the roster and carries this exam's duties too.
    await click(page, '[data-week="next"]');
    await page.waitForSelector('#ask-dialog[open]');
    await answerDialog(page, '저장하지 않음');
    await waitForStatus(page, '다음 시험을 시작했습니다');
    assert.equal(await page.locator('#result-view tr[data-teacher] td:not(:empty)').count(), 0);
    const next = await yearRow(first.name);
    assert.deepEqual(next.slice(1, 3), ['0회 / 0', row[3]]);
    await page.screenshot({ path: join(artifacts, 'next_exam.png') });
  });
});

test('exam details and period times in the set-up; 인쇄 with its settings; the publishing buttons', STEP, async () => {
  // A plain run: the printouts need a plan, not the optimizer's time.
  const sample = JSON.parse(SAMPLE);
  const plain = { ...sample, config: { ...sample.config, improveAfterRun: false } };
  await withApp({ workingCopy: JSON.stringify(plain) }, async ({ page, bridge, dir }) => {
    await click(page, '[data-action="run"]');
    await waitForStatus(page, '자동 배정을 마쳤습니다');
    await click(page, '[data-tab="setup"]');
    await setField(page, page.locator('[data-focus="exam:title"]'), ' 2026학년도 1학기 기말고사 ');
    await setField(page, page.locator('[data-focus="exam:school"]'), '한빛고등학교');
    assert.equal(await page.textContent('.title-bar__exam'), '2026학년도 1학기 기말고사 · 한빛고등학교');

    // A period's times: the pair is marked until it makes a time span; a
    // text that is no time stays out of the document.
    const start = page.locator('[data-focus="start:p01"]');
    const end = () => page.locator('[data-focus="end:p01"]');
    const times = [
      [start, '9:00', '시작과 끝 시각을 함께 입력하세요.'],
      [end(), '08:30', '끝 시각이 시작 시각보다 늦어야 합니다.'],
      [end(), '09:50', null],
    ];
    for (const [field, value, reason] of times) {
      await setField(page, field, value);
      assert.equal(await end().getAttribute('aria-invalid'), reason ? 'true' : null, value);
      if (reason) assert.equal(await end().getAttribute('title'), reason);
    }
    await setField(page, start, '9시');
    assert.equal(await start.getAttribute('title'), '시각을 HH:MM 형식으로 입력하세요 (예: 09:00). 비워 두면 시각 없이 인쇄합니다.');

    // 인쇄: 변경 안내 waits for a published plan; the slips without the
    // teachers who have no duty, as a PDF. The command-line bridge has no
    // window to print, and says so.
    assert.deepEqual(await changeSlipsOffer(page), { enabled: false, missing: ['배포한 배정이 없습니다. 먼저 인쇄하거나 내보내세요.'] });
    await page.keyboard.press('Control+KeyP');
    await page.check('.print-dialog input[value="notices"]');
    await page.uncheck('.print-dialog [data-setting="slipsWithoutDuties"]');
    bridge.answer(join(dir, '안내.pdf'));
    await page.locator('.print-dialog').getByRole('button', { name: 'PDF 저장…' }).click();
    await waitForStatus(page, 'PDF 저장 실패: PDF는 프로그램 창에서만 만들 수 있습니다.');
    assert.deepEqual(lastCall(bridge, 'save_pdf_dialog'), { name: 'save_pdf_dialog', args: ['notices', '2026학년도 1학기 기말고사 개인별 감독 안내.pdf'] });
    assert.equal(await page.locator('#print-sheet > *').count(), 0);

    bridge.answer(join(dir, '문서.json'));
    await page.keyboard.press('Control+KeyS');
    await waitForStatus(page, '문서를 저장했습니다');
    const doc = saved(join(dir, '문서.json'));
    assert.deepEqual(doc.exam, { title: '2026학년도 1학기 기말고사', school: '한빛고등학교' });
    assert.deepEqual([doc.periods[0].start, doc.periods[0].end], ['09:00', '09:50']);
    assert.deepEqual(doc.config.printing, { slipsWithoutDuties: false, roomSheetPerDay: false });

    bridge.answer(join(dir, '인쇄용.xlsx'));
    await click(page, '[data-action="printWorkbook"]');
    await waitForStatus(page, `인쇄용 엑셀을 저장했습니다: ${join(dir, '인쇄용.xlsx')}`);
    const calendars = join(dir, '일정');
    mkdirSync(calendars);
    bridge.answer(calendars);
    await click(page, '[data-action="calendars"]');
    await waitForStatus(page, '교사 ');
    assert.match(await status(page), new RegExp(`^교사 \\d+명의 일정 파일을 저장했습니다: ${calendars}$`));
    assert.ok(readdirSync(calendars).length > 0);
  });
});

test('the timetable printout cuts the periods between days, a day only when it alone is too wide', STEP, async () => {
  await withApp({}, async ({ page }) => {
    const cases = [
      { label: 'a school week fits', days: [4, 4, 4, 4, 4], groups: [[4, 4, 4, 4, 4]] },
      { label: 'the sixth day starts a page', days: [4, 4, 4, 4, 4, 4], groups: [[4, 4, 4, 4, 4], [4]] },
      { label: 'days kept whole', days: [8, 8, 8], groups: [[8, 8], [8]] },
      { label: 'a day wider than a page', days: [25, 3], groups: [[20], [5, 3]] },
      { label: 'no periods', days: [], groups: [] },
    ];
    const got = await page.evaluate(async (cases) => {
      const { columnGroups } = await import('./print/timetable_sheet.js');
      const days = (sizes) => sizes.map((n, d) => ({ date: `d${d}`, periods: Array.from({ length: n }, (_, i) => ({ id: `${d}-${i}` })) }));
      return cases.map(({ days: sizes }) => columnGroups(days(sizes)).map((group) => group.map((piece) => piece.periods.length)));
    }, cases);
    for (const [i, { label, groups }] of cases.entries()) assert.deepEqual(got[i], groups, label);
  });
});

test('a dialog shown again before the close event of its last showing answers for the new showing', STEP, async () => {
  await withApp({}, async ({ page }) => {
    const answers = await page.evaluate(async () => {
      const { showModal } = await import('./views/modal.js');
      const dialog = document.body.appendChild(document.createElement('dialog'));
      const first = showModal(dialog);
      dialog.close('cancel');
      // As a shortcut pressed right after 취소: the close event is still queued.
      const second = showModal(dialog);
      const firstAnswer = await first;
      const openAfter = dialog.open;
      dialog.close('pdf');
      return [firstAnswer, openAfter, await second, document.querySelector('#dialog-cover').hidden];
    });
    assert.deepEqual(answers, ['', true, 'pdf', true]);
  });
});
