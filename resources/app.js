// The start page's composition root: makes the store, the UI state, the
// views and the controller, and connects what the views, the toolbar and
// the keyboard report to the controller, and the state to what shows it.

import { call } from './bridge.js';
import { watchCellMarks } from './cell_marks.js';
import { Controller } from './controller.js';
import { DemandCheck } from './demand_check.js';
import { $ } from './dom.js';
import { emptyDocument, isMap, listOf } from './document_model.js';
import { ImprovementRunner, PlanQuality } from './improvement.js';
import { examDetails } from './print/print_data.js';
import { RenderLoop } from './render_loop.js';
import { Store } from './store.js';
import { UiState } from './ui_state.js';
import { AskDialog } from './views/ask_dialog.js';
import { ExamWeekBar } from './views/exam_week_bar.js';
import { ExamWeekDialog } from './views/exam_week_dialog.js';
import { HelpDialog } from './views/help_dialog.js';
import { ImportPreview } from './views/import_preview.js';
import { LabelPicker } from './views/label_picker.js';
import { ProgressPanel } from './views/progress_panel.js';
import { QualityCard } from './views/quality_card.js';
import { PrintDialog } from './views/print_dialog.js';
import { ResultView } from './views/result_view.js';
import { SetupView } from './views/setup_view.js';
import { StartNotice } from './views/start_notice.js';
import { StatusLine } from './views/status_line.js';
import { SummaryPanel } from './views/summary_panel.js';
import { TeacherSearch } from './views/teacher_search.js';
import { TeachersView } from './views/teachers_view.js';
import { TitleBar } from './views/title_bar.js';
import { Toolbar } from './views/toolbar.js';
import { ValidationView } from './views/validation_view.js';
import { wireWindowControls } from './window_controls.js';

const store = new Store(emptyDocument());
const ui = new UiState();
const status = new StatusLine($('#status'), $('#status-unread'), $('#status-log'));
const busyCover = $('#busy-cover');
const titleBar = new TitleBar($('#title-bar'));
const toolbar = new Toolbar($('#toolbar'));
const notice = new StartNotice($('#start-notice'));
const views = {
  setup: new SetupView($('#setup-view')),
  teachers: new TeachersView($('#teachers-view')),
  result: new ResultView($('#result-view')),
  validation: new ValidationView($('#validation-view')),
};
const quality = new PlanQuality();
const askDialog = new AskDialog($('#ask-dialog'));
const examWeekBar = new ExamWeekBar();
views.result.root.prepend(examWeekBar.root);
const controller = new Controller({
  store,
  ui,
  status,
  notice,
  askDialog,
  examWeekDialog: new ExamWeekDialog(askDialog),
  examWeekBar,
  importPreview: new ImportPreview($('#import-dialog')),
  picker: new LabelPicker($('#label-dialog')),
  markSwap: (cell) => views.result.markSwapSource(cell),
  runner: new ImprovementRunner(new ProgressPanel($('#progress-panel'))),
  quality,
  printDialog: new PrintDialog(),
});
const summary = new SummaryPanel($('#summary-list'));
new RenderLoop({ store, ui, views, summary });

// State shown -------------------------------------------------------------

const showUiState = (state) => {
  toolbar.setState(state);
  busyCover.hidden = !state.busy;
  for (const staleShower of [summary, views.validation, views.result]) staleShower.showStale(state.stale);
};
ui.addEventListener('change', ({ detail }) => showUiState(detail));

// The quality card holds figures only for the document they describe, and
// none while the verification is out of date.
const qualityCard = new QualityCard();
views.validation.addCard(qualityCard.element);
const showQuality = () => qualityCard.show(ui.stale ? null : quality.of(store.doc), quality.kept);
store.addEventListener('change', ({ detail }) => detail.cause === 'load' && quality.forget());
for (const source of [store, ui, quality]) source.addEventListener('change', showQuality);
new DemandCheck({ store, show: (reply) => views.setup.demand.show(reply), report: controller.report });
store.addEventListener('state', ({ detail }) => titleBar.showDocument(detail.fileName, detail.dirty));
store.addEventListener('change', () => titleBar.showExam(examDetails(store.doc)));

// Toolbar and keyboard ----------------------------------------------------

toolbar.bindAction((action) => controller.runToolbarAction(action));
toolbar.bindTab((tab) => ui.set({ tab }));

const SHORTCUTS = { KeyN: 'new', KeyO: 'open', KeyS: 'save', KeyP: 'print', KeyZ: 'undo', KeyY: 'redo' };
const SHIFTED_SHORTCUTS = { KeyZ: 'redo', KeyS: 'saveAs' };
// By key position, so that the shortcuts work with the Korean keyboard layout too.
document.addEventListener('keydown', (event) => {
  if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
  const action = (event.shiftKey ? SHIFTED_SHORTCUTS : SHORTCUTS)[event.code];
  if (!action) return;
  // A field keeps its own undo of what is typed in it.
  const isStep = action === 'undo' || action === 'redo';
  if (isStep && event.target instanceof HTMLInputElement) return;
  event.preventDefault();
  if (isStep) controller.stepHistory(action);
  else controller.runToolbarAction(action);
});

// Views -------------------------------------------------------------------

views.setup.bindEdit((edit) => controller.editSetUp(edit));
views.setup.bindIntent((intent) => controller.setUpIntent(intent).catch(controller.report));

views.teachers.bindEdit((edit) => controller.editRoster(edit));
views.teachers.bindIntent((intent) => {
  const handlers = {
    add() {
      const id = crypto.randomUUID();
      views.teachers.focusNameOf(id);
      controller.addTeacher(id);
    },
    remove: () => controller.removeTeachers(intent.ids),
    import: () => controller.importRoster(),
    template: () => controller.saveTemplate(),
  };
  Promise.resolve(handlers[intent.type]()).catch(controller.report);
});

views.result.bindCell((cell) => controller.changeCell(cell));
watchCellMarks(store, call, (cells) => views.result.showCellMarks(cells));
views.result.bindPin((cell) => controller.togglePin(cell));
views.result.bindEmptySeats((periodId) => controller.explainEmptySeats(periodId).catch(controller.report));
examWeekBar.bindAction((action) => controller.runExamWeekAction(action));
// The 다시 검증 buttons of the footer and the validation view, and the
// cards' help buttons; F1 opens the help at the steps of the work.
const help = new HelpDialog($('#help-dialog'));
document.addEventListener('click', (event) => {
  if (event.target.closest('[data-intent="revalidate"]')) controller.revalidate();
  const topic = event.target.closest('[data-help]')?.dataset.help;
  if (topic) help.show(topic);
});
document.addEventListener('keydown', (event) => {
  if (event.key !== 'F1') return;
  event.preventDefault();
  help.show('steps');
});
// Ctrl+F finds a teacher: in the result grid as it is typed, in the roster
// on Enter, which puts the cursor in the teacher's name.
const search = new TeacherSearch($('.content'), () => listOf(store.doc, 'teachers').filter(isMap).map((t) => String(t.name ?? '')));
search.bindGo((name, final) => {
  if (ui.tab === 'result') views.result.reveal(name);
  if (ui.tab !== 'teachers' || !final) return;
  search.close();
  views.teachers.focusNameOf(listOf(store.doc, 'teachers').find((t) => isMap(t) && String(t.name ?? '') === name)?.id);
  views.teachers.render(store.doc);
});
document.addEventListener('keydown', (event) => {
  if (!(event.ctrlKey || event.metaKey) || event.code !== 'KeyF' || !['result', 'teachers'].includes(ui.tab)) return;
  event.preventDefault();
  search.open();
});
let searchedTab = ui.tab;
ui.addEventListener('change', ({ detail }) => {
  if (detail.tab !== searchedTab) search.close();
  searchedTab = detail.tab;
});
views.validation.bindShow((name) => {
  ui.set({ tab: 'result' });
  views.result.reveal(name);
});

wireWindowControls(titleBar, call, { mayClose: () => controller.mayLeave(), report: controller.report });

// Start -------------------------------------------------------------------

notice.bindChoice((choice) => {
  if (choice === 'empty') controller.startEmpty();
  else controller.runToolbarAction('open');
});

showUiState(ui);
call('get_initial_data')
  .then((initial) => controller.start(initial))
  .then(() => performance.mark('ready'), controller.report);
