// The start page's composition root: makes the store and the views, renders
// the visible view when the document changes, and carries out what the views
// and the toolbar report, through operations.js for the bridge.

import * as operations from './operations.js';
import { call } from './bridge.js';
import { $, keepingFocus } from './dom.js';
import { ManualChanges } from './manual_changes.js';
import { countLabels, emptyDocument, isMap, listOf, mapOf } from './document_model.js';
import { ROSTER_EDITS } from './roster_edits.js';
import { SETUP_EDITS } from './setup_edits.js';
import { Store } from './store.js';
import { AskDialog } from './views/ask_dialog.js';
import { ImportPreview } from './views/import_preview.js';
import { LabelPicker } from './views/label_picker.js';
import { ResultView } from './views/result_view.js';
import { SetupView } from './views/setup_view.js';
import { StartNotice } from './views/start_notice.js';
import { StatusLine } from './views/status_line.js';
import { SummaryPanel } from './views/summary_panel.js';
import { TeachersView } from './views/teachers_view.js';
import { TitleBar } from './views/title_bar.js';
import { Toolbar } from './views/toolbar.js';
import { ValidationView } from './views/validation_view.js';
import { wireWindowControls } from './window_controls.js';

const store = new Store(emptyDocument());
const status = new StatusLine($('#status'));
const busyCover = $('#busy-cover');
const summary = new SummaryPanel($('#summary-list'));
const titleBar = new TitleBar($('#title-bar'));
const toolbar = new Toolbar($('#toolbar'));
const askDialog = new AskDialog($('#ask-dialog'));
const importPreview = new ImportPreview($('#import-dialog'));
const notice = new StartNotice($('#start-notice'));
const views = {
  setup: new SetupView($('#setup-view')),
  teachers: new TeachersView($('#teachers-view')),
  result: new ResultView($('#result-view')),
  validation: new ValidationView($('#validation-view')),
};

let currentTab = 'setup';
let hasDocument = false;
let busy = false;

const report = (error) => status.show({ text: `오류: ${error.message}`, tone: 'error' });
const confirmRemoval = (title, text) =>
  askDialog
    .ask(title, text, [
      { value: 'remove', label: '삭제', tone: 'danger' },
      { value: 'cancel', label: '취소' },
    ])
    .then((answer) => answer === 'remove');

// Rendering --------------------------------------------------------------

// Only the visible view is drawn, at most once a frame, and after the focus
// has moved: a field's change event fires while the pointer is on its way
// to the next field, which must still be there to take the focus.
let renderPending = false;
// The document last drawn, so that a frame after a direct draw has nothing to do.
let drawn = null;
function scheduleRender() {
  if (renderPending) return;
  renderPending = true;
  requestAnimationFrame(() => {
    renderPending = false;
    if (drawn !== store.doc) renderNow();
  });
}

function renderNow() {
  drawn = store.doc;
  const view = views[currentTab];
  // Measured so that render times can be read from the page (performance
  // entries "render:setup", "render:teachers", "render:result"..).
  const start = performance.now();
  keepingFocus(view.root, () => view.render(store.doc));
  performance.measure(`render:${currentTab}`, { start, end: performance.now() });
  summary.render(store.doc);
}

function showTab(name) {
  currentTab = name;
  toolbar.showTab(name);
  for (const [tab, view] of Object.entries(views)) {
    view.root.hidden = !hasDocument;
    view.root.classList.toggle('view--away', tab !== name);
  }
  renderNow();
}

// The views not shown are drawn once, one in each idle moment, after a
// document is shown: the first look at a tab then finds its rows made and
// costs no more than any later one. Showing a tab draws it again anyway.
function drawOtherViewsWhenIdle() {
  const waiting = Object.keys(views).filter((tab) => tab !== currentTab);
  const doc = store.doc;
  const drawNext = () => {
    const tab = waiting.shift();
    if (tab === undefined || store.doc !== doc) return;
    if (tab !== currentTab) views[tab].render(doc);
    requestIdleCallback(drawNext);
  };
  requestIdleCallback(drawNext);
}

function showDocument() {
  hasDocument = true;
  manualChanges.forget();
  notice.hide();
  toolbar.setState({ busy, hasDocument });
  showTab(currentTab);
  drawOtherViewsWhenIdle();
}

store.addEventListener('change', scheduleRender);
store.addEventListener('state', ({ detail }) => titleBar.showDocument(detail.fileName, detail.dirty));

// Operations -------------------------------------------------------------

// Runs one bridge operation at a time, with the busy state shown while it
// runs and its outcome after.
async function whileBusy(text, task) {
  if (busy) return;
  busy = true;
  toolbar.setState({ busy, hasDocument });
  busyCover.hidden = false;
  status.show({ text, tone: 'info' });
  try {
    status.show(await task());
  } catch (error) {
    report(error);
  } finally {
    busy = false;
    toolbar.setState({ busy, hasDocument });
    busyCover.hidden = true;
  }
}

// A field being typed in reports its change when it loses the focus; a
// keyboard shortcut does not move the focus, so the field is left first.
function commitTyping() {
  if (document.activeElement instanceof HTMLInputElement) document.activeElement.blur();
}

const save = () => whileBusy('저장하는 중…', () => operations.saveDocument(store));

// Whether the document may be left: unsaved changes are saved or given up
// only on the user's word.
async function mayLeave() {
  commitTyping();
  if (!hasDocument || !store.dirty) return true;
  const answer = await askDialog.ask('저장하지 않은 변경 사항', '바뀐 내용을 저장할까요? 저장하지 않으면 바뀐 내용은 사라집니다.', [
    { value: 'save', label: '저장', tone: 'primary' },
    { value: 'discard', label: '저장하지 않음', tone: 'danger' },
    { value: 'cancel', label: '취소' },
  ]);
  if (answer === 'save') {
    await save();
    return !store.dirty;
  }
  return answer === 'discard';
}

function startEmpty() {
  store.load(emptyDocument());
  showDocument();
  status.show({ text: '새 프로젝트를 시작했습니다.', tone: 'info' });
}

const TOOLBAR_ACTIONS = {
  async new() {
    if (await mayLeave()) startEmpty();
  },
  async open() {
    if (!(await mayLeave())) return;
    const before = store.doc;
    await whileBusy('문서를 여는 중…', () => operations.openDocument(store));
    if (store.doc !== before) showDocument();
  },
  async save() {
    commitTyping();
    if (hasDocument) await save();
  },
  async run() {
    commitTyping();
    if (countLabels(mapOf(store.doc, 'assignments')) > 0) {
      const answer = await askDialog.ask('자동 배정 다시 실행', '지금 있는 배정과 손으로 고친 내용을 새 배정으로 바꿉니다. 계속할까요?', [
        { value: 'run', label: '다시 배정', tone: 'primary' },
        { value: 'cancel', label: '취소' },
      ]);
      if (answer !== 'run') return;
    }
    const before = mapOf(store.doc, 'assignments');
    await whileBusy('자동 배정 중…', () => operations.runAssignment(store));
    if (mapOf(store.doc, 'assignments') !== before) manualChanges.forget();
  },
  async export() {
    await whileBusy('엑셀로 내보내는 중…', () => operations.exportWorkbook(store));
  },
};

function runToolbarAction(action) {
  if (busy || document.querySelector('dialog[open]')) return;
  TOOLBAR_ACTIONS[action]().catch(report);
}

toolbar.bindAction(runToolbarAction);
toolbar.bindTab(showTab);

const SHORTCUTS = { KeyN: 'new', KeyO: 'open', KeyS: 'save', KeyZ: 'undo', KeyY: 'redo' };
const SHIFTED_SHORTCUTS = { KeyZ: 'redo' };
// By key position, so that the shortcuts work with the Korean keyboard layout too.
document.addEventListener('keydown', (event) => {
  if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
  const action = (event.shiftKey ? SHIFTED_SHORTCUTS : SHORTCUTS)[event.code];
  if (!action) return;
  // A field keeps its own undo of what is typed in it.
  const isStep = action === 'undo' || action === 'redo';
  if (isStep && event.target instanceof HTMLInputElement) return;
  event.preventDefault();
  if (isStep) stepHistory(action);
  else runToolbarAction(action);
});

// Set-up view ------------------------------------------------------------

// An edit of the set-up or the roster: the manual changes of assignments
// made before it may no longer fit the document, so they stop being undoable.
function editSetUp(change) {
  manualChanges.forget();
  store.edit(change);
}

views.setup.bindEdit((edit) => editSetUp((draft) => SETUP_EDITS[edit.type](draft, edit)));
views.setup.bindIntent(async (intent) => {
  if (intent.type === 'removeGrade') {
    const sure = await confirmRemoval(`${intent.grade}학년 삭제`, `${intent.grade}학년의 교실 수, 감독 인원과 시간표 과목을 함께 지웁니다.`);
    if (!sure) return;
  }
  if (intent.type === 'removeDay') {
    const sure = await confirmRemoval(`${intent.date} 삭제`, '이 날의 교시와 그 교시의 과목, 결시, 배정을 함께 지웁니다.');
    if (!sure) return;
  }
  editSetUp((draft) => SETUP_EDITS[intent.type](draft, { ...intent, periodId: crypto.randomUUID() }));
});

// Teachers view ----------------------------------------------------------

async function importRoster() {
  let records = null;
  await whileBusy('명단을 읽는 중…', async () => {
    const read = await operations.readRoster();
    records = read.records;
    return read.status;
  });
  if (!records) return;
  const names = new Set(listOf(store.doc, 'teachers').filter(isMap).map((t) => t.name));
  const chosen = await importPreview.show(records, names);
  if (!chosen) {
    status.show({ text: '명단 가져오기를 취소했습니다.', tone: 'info' });
    return;
  }
  editSetUp((draft) =>
    ROSTER_EDITS.addImported(draft, { records: chosen.map((record) => ({ id: crypto.randomUUID(), record })) }),
  );
  status.show({ text: `교사 ${chosen.length}명을 명단에 추가했습니다.`, tone: 'ok' });
}

async function removeTeachers(ids) {
  if (ids.length === 0) return;
  const names = listOf(store.doc, 'teachers')
    .filter((t) => isMap(t) && ids.includes(t.id))
    .map((t) => t.name || '(이름 없음)');
  const shown = names.length > 5 ? `${names.slice(0, 5).join(', ')} 외 ${names.length - 5}명` : names.join(', ');
  if (!(await confirmRemoval(`교사 ${ids.length}명 삭제`, `${shown}을(를) 명단과 배정에서 지웁니다.`))) return;
  editSetUp((draft) => ROSTER_EDITS.remove(draft, { ids }));
}

views.teachers.bindEdit((edit) => editSetUp((draft) => ROSTER_EDITS[edit.type](draft, edit)));
views.teachers.bindIntent((intent) => {
  const handlers = {
    add() {
      const id = crypto.randomUUID();
      views.teachers.focusNameOf(id);
      editSetUp((draft) => ROSTER_EDITS.add(draft, { id }));
    },
    remove: () => removeTeachers(intent.ids),
    import: importRoster,
    template: () => whileBusy('명단 양식을 저장하는 중…', operations.saveTemplate),
  };
  Promise.resolve(handlers[intent.type]()).catch(report);
});

// Result and validation views ------------------------------------------

// Whether the user makes a change despite the check's reasons against it.
async function confirmDespite(reasons) {
  if (reasons.length === 0) return true;
  const answer = await askDialog.ask('규칙 위반 확인', `이 배정은 규칙에 맞지 않습니다.\n${reasons.join('\n')}`, [
    { value: 'cancel', label: '취소' },
    { value: 'apply', label: '그래도 배정', tone: 'danger' },
  ]);
  return answer === 'apply';
}

// Rebuilds statistics and verification after a manual change, measured
// (performance entries "revalidate"); `done` tells what was changed.
function revalidateAfter(done) {
  return whileBusy('다시 검증하는 중…', async () => {
    const start = performance.now();
    const outcome = await operations.revalidate(store);
    performance.measure('revalidate', { start, end: performance.now() });
    return { ...outcome, text: `${done} ${outcome.text}` };
  });
}

const manualChanges = new ManualChanges({
  store,
  picker: new LabelPicker($('#label-dialog')),
  confirm: confirmDespite,
  revalidate: revalidateAfter,
  show: (outcome) => status.show(outcome),
});

function stepHistory(step) {
  if (busy || document.querySelector('dialog[open]') || !hasDocument) return;
  manualChanges.step(step).catch(report);
}

views.result.bindCell((cell) => {
  if (!busy) manualChanges.change(cell).catch(report);
});
views.validation.bindShow((name) => {
  showTab('result');
  views.result.reveal(name);
});

// Title bar --------------------------------------------------------------

wireWindowControls(titleBar, call, { mayClose: mayLeave, report });

// Start ------------------------------------------------------------------

notice.bindChoice((choice) => {
  if (choice === 'empty') startEmpty();
  else runToolbarAction('open');
});

async function start() {
  const initial = await call('get_initial_data');
  if (isMap(initial)) {
    store.load(initial, '작업 사본');
    showDocument();
    status.show({ text: '준비되었습니다.', tone: 'info' });
  } else {
    toolbar.setState({ busy, hasDocument });
    notice.show(initial);
    status.show({ text: '작업 사본이 프로젝트 문서가 아닙니다. 어떻게 할지 고르세요.', tone: 'error' });
  }
}

start().then(() => performance.mark('ready'), report);
