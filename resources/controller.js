// Carries out what the toolbar, the shortcuts and the views report: the
// document operations with their questions, the edits of the set-up and the
// roster, and the changes of the result. One bridge operation runs at a
// time; the UI state (ui_state.js) says when one does.

import { classNames, countLabels, emptyDocument, isMap, listOf, mapOf } from './document_model.js';
import { EditHistory } from './edit_history.js';
import { ExamWeek } from './exam_week.js';
import { FreshCheck } from './fresh_check.js';
import { autoAssign, emptySeatTexts, improvePlan } from './improvement.js';
import { ManualChanges } from './manual_changes.js';
import * as operations from './operations.js';
import { PIN_EDITS } from './pin_edits.js';
import { printSettings, storePrintSettings } from './print/print_data.js';
import * as publishing from './publishing.js';
import { ROSTER_EDITS } from './roster_edits.js';
import { SETUP_EDITS } from './setup_edits.js';

const HISTORY_STEPS = {
  undo: { done: '되돌렸습니다.', none: '되돌릴 변경이 없습니다.' },
  redo: { done: '다시 했습니다.', none: '다시 할 변경이 없습니다.' },
};

export class Controller {
  #store;
  #history;
  #ui;
  #status;
  #askDialog;
  #importPreview;
  #notice;
  #manualChanges;
  #runner;
  #quality;
  #examWeek;
  #printDialog;

  // store: the Store; ui: the UiState; status: the StatusLine; askDialog,
  // importPreview, notice: the dialogs and the start notice; picker: the
  // LabelPicker; markSwap(cell): shows the first cell of a swap, null for
  // none; runner, quality: the ImprovementRunner and the PlanQuality;
  // examWeekDialog, examWeekBar: the exam week's dialogs and actions;
  // printDialog: the PrintDialog.
  constructor({ store, ui, status, askDialog, importPreview, notice, picker, markSwap, runner, quality, examWeekDialog, examWeekBar, printDialog }) {
    this.#store = store;
    this.#ui = ui;
    this.#status = status;
    this.#askDialog = askDialog;
    this.#importPreview = importPreview;
    this.#notice = notice;
    this.#runner = runner;
    this.#quality = quality;
    this.#printDialog = printDialog;
    this.#history = new EditHistory(store);
    new FreshCheck({ store, ui, report: this.report });
    this.#manualChanges = new ManualChanges({
      store,
      picker,
      confirm: (reasons) => this.#confirmDespite(reasons),
      revalidate: (done) => this.#revalidateAfter(done),
      show: (outcome) => status.show(outcome),
      markSwap,
    });
    this.#examWeek = new ExamWeek({
      store,
      dialog: examWeekDialog,
      bar: examWeekBar,
      whileBusy: (text, task) => this.#whileBusy(text, task),
      show: (outcome) => status.show(outcome),
      mayLeave: () => this.mayLeave(),
      startWith: (doc, text) => this.#startWith(doc, text),
    });
  }

  report = (error) => this.#status.show({ text: `오류: ${error.message}`, tone: 'error' });

  // Shows a document read at the start, or the notice that the working copy
  // holds none.
  async start(initial) {
    if (isMap(initial)) {
      this.#store.load(initial, (await operations.startingFileName()) || '작업 사본');
      this.#showDocument();
      this.#status.show({ text: '준비되었습니다.', tone: 'info' });
    } else {
      this.#notice.show(initial);
      this.#status.show({ text: '작업 사본이 프로젝트 문서가 아닙니다. 어떻게 할지 고르세요.', tone: 'error' });
    }
  }

  startEmpty() {
    this.#startWith(emptyDocument(), '새 프로젝트를 시작했습니다.');
  }

  // action of the exam-week bar (exam_week.js); ignored while busy or
  // while a dialog is open.
  runExamWeekAction(action) {
    if (this.#ui.busy || document.querySelector('dialog[open]')) return;
    commitTyping();
    this.#examWeek.run(action).catch(this.report);
  }

  // action: the data-action of a toolbar button ("new", "open", "save",
  // "saveAs", "run", "export", "print", "printWorkbook", "calendars"); ignored while busy or while a dialog is open.
  runToolbarAction(action) {
    if (this.#ui.busy || document.querySelector('dialog[open]')) return;
    this.#toolbarActions[action]().catch(this.report);
  }

  // step: "undo" or "redo", of any edit of the document; a document with
  // assignments is checked again after it.
  stepHistory(step) {
    if (this.#ui.busy || document.querySelector('dialog[open]') || !this.#ui.hasDocument) return;
    const current = this.#store.doc;
    const doc = step === 'undo' ? this.#history.undo(current) : this.#history.redo(current);
    if (doc === undefined) {
      this.#status.show({ text: HISTORY_STEPS[step].none, tone: 'info' });
      return;
    }
    this.#store.restore(doc);
    if (countLabels(mapOf(doc, 'assignments')) > 0) this.#revalidateAfter(HISTORY_STEPS[step].done).catch(this.report);
    else this.#status.show({ text: HISTORY_STEPS[step].done, tone: 'info' });
  }

  // The 다시 검증 button: checks the document now, reporting the outcome.
  revalidate() {
    if (this.#ui.busy) return;
    this.#revalidateAfter('').catch(this.report);
  }

  // Whether the document may be left: unsaved changes are saved or given up
  // only on the user's word.
  async mayLeave() {
    commitTyping();
    if (!this.#ui.hasDocument || !this.#store.dirty) return true;
    const answer = await this.#askDialog.ask('저장하지 않은 변경 사항', '바뀐 내용을 저장할까요? 저장하지 않으면 바뀐 내용은 사라집니다.', [
      { value: 'save', label: '저장', tone: 'primary' },
      { value: 'discard', label: '저장하지 않음', tone: 'danger' },
      { value: 'cancel', label: '취소' },
    ]);
    if (answer === 'save') {
      await this.#save();
      return !this.#store.dirty;
    }
    return answer === 'discard';
  }

  // Set-up view ------------------------------------------------------------

  editSetUp(edit) {
    this.#store.edit((draft) => SETUP_EDITS[edit.type](draft, edit));
  }

  async setUpIntent(intent) {
    if (intent.type === 'removeGrade') {
      const sure = await this.#confirmRemoval(`${intent.grade}학년 삭제`, `${intent.grade}학년의 교실 수, 감독 인원과 시간표 과목을 함께 지웁니다.`);
      if (!sure) return;
    }
    if (intent.type === 'removeDay') {
      const sure = await this.#confirmRemoval(`${intent.date} 삭제`, '이 날의 교시와 그 교시의 과목, 결시, 배정을 함께 지웁니다.');
      if (!sure) return;
    }
    this.#store.edit((draft) => SETUP_EDITS[intent.type](draft, { ...intent, periodId: crypto.randomUUID() }));
  }

  // Teachers view ----------------------------------------------------------

  editRoster(edit) {
    this.#store.edit((draft) => ROSTER_EDITS[edit.type](draft, edit));
  }

  addTeacher(id) {
    this.editRoster({ type: 'add', id });
  }

  async removeTeachers(ids) {
    if (ids.length === 0) return;
    const names = listOf(this.#store.doc, 'teachers')
      .filter((t) => isMap(t) && ids.includes(t.id))
      .map((t) => t.name || '(이름 없음)');
    const shown = names.length > 5 ? `${names.slice(0, 5).join(', ')} 외 ${names.length - 5}명` : names.join(', ');
    if (!(await this.#confirmRemoval(`교사 ${ids.length}명 삭제`, `${shown}을(를) 명단과 배정에서 지웁니다.`))) return;
    this.editRoster({ type: 'remove', ids });
  }

  async importRoster() {
    let records = null;
    await this.#whileBusy('명단을 읽는 중…', async () => {
      const read = await operations.readRoster();
      records = read.records;
      return read.status;
    });
    if (!records) return;
    const names = new Set(listOf(this.#store.doc, 'teachers').filter(isMap).map((t) => t.name));
    const chosen = await this.#importPreview.show(records, names, classNames(this.#store.doc));
    if (!chosen) {
      this.#status.show({ text: '명단 가져오기를 취소했습니다.', tone: 'info' });
      return;
    }
    this.editRoster({ type: 'addImported', records: chosen.map((record) => ({ id: crypto.randomUUID(), record })) });
    this.#status.show({ text: `교사 ${chosen.length}명을 명단에 추가했습니다.`, tone: 'ok' });
  }

  saveTemplate() {
    return this.#whileBusy('명단 양식을 저장하는 중…', operations.saveTemplate);
  }

  // Result view ------------------------------------------------------------

  // cell: { teacherId, periodId } of the result grid.
  changeCell(cell) {
    if (!this.#ui.busy) this.#manualChanges.change(cell).catch(this.report);
  }

  // Shows why the period's seats that nobody holds are empty.
  async explainEmptySeats(periodId) {
    if (this.#ui.busy) return;
    const period = listOf(this.#store.doc, 'periods').find((p) => isMap(p) && p.id === periodId);
    const lines = await emptySeatTexts(this.#store.doc, periodId);
    const text = lines.length ? lines.join('\n') : '이 교시의 자리는 모두 배정되어 있거나, 규칙에 맞지 않는 배정이 자리를 차지하고 있습니다.';
    await this.#askDialog.ask(`${period?.date ?? ''} ${period?.name ?? ''} 미배정 자리`, text, [{ value: 'close', label: '닫기', tone: 'primary' }]);
  }

  // cell: { teacherId, periodId }; pins the cell, or frees a pinned one.
  togglePin(cell) {
    if (!this.#ui.busy) this.#store.edit((draft) => PIN_EDITS.toggle(draft, cell), 'pins');
  }

  // ------------------------------------------------------------------------

  #toolbarActions = {
    new: async () => {
      if (await this.mayLeave()) this.startEmpty();
    },
    open: async () => {
      if (!(await this.mayLeave())) return;
      const before = this.#store.doc;
      await this.#whileBusy('문서를 여는 중…', () => operations.openDocument(this.#store));
      if (this.#store.doc !== before) this.#showDocument();
    },
    save: async () => {
      commitTyping();
      if (this.#ui.hasDocument) await this.#save();
    },
    saveAs: async () => {
      commitTyping();
      if (this.#ui.hasDocument) await this.#whileBusy('저장하는 중…', () => operations.saveDocument(this.#store, { as: true }));
    },
    run: async () => {
      commitTyping();
      if (countLabels(mapOf(this.#store.doc, 'assignments')) > 0) {
        const answer = await this.#askDialog.ask('자동 배정 다시 실행', '지금 있는 배정과 손으로 고친 내용을 새 배정으로 바꿉니다. 계속할까요?', [
          { value: 'run', label: '다시 배정', tone: 'primary' },
          { value: 'cancel', label: '취소' },
        ]);
        if (answer !== 'run') return;
      }
      const before = mapOf(this.#store.doc, 'assignments');
      await this.#whileBusy('자동 배정 중…', () => autoAssign(this.#store, this.#runner, this.#quality));
      if (mapOf(this.#store.doc, 'assignments') !== before) this.#ui.set({ tab: 'result' });
    },
    improve: async () => {
      commitTyping();
      await this.#whileBusy('배정 개선 중…', () => improvePlan(this.#store, this.#runner, this.#quality));
    },
    export: () => this.#whileBusy('엑셀로 내보내는 중…', () => this.#publishing(() => operations.exportWorkbook(this.#store))),
    // The printout's settings are kept in the document when changed.
    print: async () => {
      commitTyping();
      const choice = await this.#printDialog.choose(this.#store.doc);
      if (!choice) return;
      const kept = printSettings(this.#store.doc);
      if (Object.keys(kept).some((key) => kept[key] !== choice.settings[key])) {
        this.#store.edit((draft) => storePrintSettings(draft, choice.settings), 'printing');
      }
      const pdf = choice.action === 'pdf';
      await this.#whileBusy(pdf ? 'PDF로 저장하는 중…' : '인쇄를 준비하는 중…', () =>
        this.#publishing(() => publishing.printOut(this.#store.doc, choice.kind, { pdf })),
      );
    },
    printWorkbook: () =>
      this.#whileBusy('인쇄용 엑셀을 저장하는 중…', () => this.#publishing(() => publishing.exportPrintWorkbook(this.#store.doc))),
    calendars: () => this.#whileBusy('교사별 일정 파일을 저장하는 중…', () => publishing.exportCalendars(this.#store.doc)),
  };

  // Runs `handOut`, an export or printout of the plan; a plan handed out
  // is a published one, the base of the change record.
  async #publishing(handOut) {
    const outcome = await handOut();
    if (outcome?.tone === 'ok') await this.#examWeek.publish();
    return outcome;
  }

  // A new document without a file of its own.
  #startWith(doc, text) {
    operations.forgetDocumentFile().catch(this.report);
    this.#store.load(doc);
    this.#showDocument();
    this.#status.show({ text, tone: 'info' });
  }

  #showDocument() {
    this.#notice.hide();
    this.#ui.set({ hasDocument: true });
  }

  #save() {
    return this.#whileBusy('저장하는 중…', () => operations.saveDocument(this.#store));
  }

  // Runs one bridge operation at a time, with the busy state shown while it
  // runs and its outcome after.
  async #whileBusy(text, task) {
    if (this.#ui.busy) return;
    this.#ui.set({ busy: true });
    this.#status.show({ text, tone: 'info' });
    try {
      this.#status.show(await task());
    } catch (error) {
      this.report(error);
    } finally {
      this.#ui.set({ busy: false });
    }
  }

  #confirmRemoval(title, text) {
    return this.#askDialog
      .ask(title, text, [
        { value: 'remove', label: '삭제', tone: 'danger' },
        { value: 'cancel', label: '취소' },
      ])
      .then((answer) => answer === 'remove');
  }

  // Whether the user makes a change despite the check's reasons against it.
  async #confirmDespite(reasons) {
    if (reasons.length === 0) return true;
    const answer = await this.#askDialog.ask('규칙 위반 확인', `이 배정은 규칙에 맞지 않습니다.\n${reasons.join('\n')}`, [
      { value: 'cancel', label: '취소' },
      { value: 'apply', label: '그래도 배정', tone: 'danger' },
    ]);
    return answer === 'apply';
  }

  // Rebuilds statistics and verification after a manual change, measured
  // (performance entries "revalidate"); `done` tells what was changed.
  #revalidateAfter(done) {
    return this.#whileBusy('다시 검증하는 중…', async () => {
      const start = performance.now();
      const outcome = (await operations.revalidate(this.#store)) ?? { text: '문서가 바뀌어 다시 검증합니다.', tone: 'info' };
      performance.measure('revalidate', { start, end: performance.now() });
      return { ...outcome, text: [done, outcome.text].filter(Boolean).join(' ') };
    });
  }
}

// A field being typed in reports its change when it loses the focus; a
// keyboard shortcut does not move the focus, so the field is left first.
function commitTyping() {
  if (document.activeElement instanceof HTMLInputElement) document.activeElement.blur();
}
