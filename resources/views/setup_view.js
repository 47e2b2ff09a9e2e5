// 설정: the exam set-up. Reports every change the user makes as an edit
// ({ type, ...arguments }, type naming an edit of setup_edits.js) and never
// changes the document itself.

import { $, box } from '../dom.js';
import { markField, readField, showInvalid } from '../fields.js';
import { examDays } from '../document_model.js';
import { bindFieldEdits, bindIntents } from './field_events.js';
import { DemandRows } from './setup/demand_rows.js';
import { examSection } from './setup/exam_section.js';
import { gradesSection } from './setup/grades_section.js';
import { rulesSection } from './setup/rules_section.js';
import { seatSummary } from './setup/seat_summary.js';
import { subjectsSection } from './setup/subjects_section.js';
import { timetableSection } from './setup/timetable_section.js';

export class SetupView {
  // The per period and role rows of 필요 인원, shown by their owner.
  demand = new DemandRows();
  #root;
  #days = [];
  #dayCache = new Map();

  constructor(root) {
    this.#root = root;
    // Enter in a field that adds something presses its button.
    root.addEventListener('keydown', (event) => {
      const intent = event.target.dataset?.submit;
      if (event.key !== 'Enter' || !intent) return;
      event.preventDefault();
      $(`[data-intent="${intent}"]`, root).click();
    });
  }

  get root() {
    return this.#root;
  }

  render(doc) {
    this.#days = examDays(doc);
    this.#root.replaceChildren(
      box('div', 'setup__column', examSection(doc), gradesSection(doc), subjectsSection(doc), rulesSection(doc)),
      box('div', 'setup__column', seatSummary(doc, this.demand.element), timetableSection(doc, this.#dayCache)),
    );
  }

  // handler(edit) for a changed field; a date that another exam day already
  // has is refused.
  bindEdit(handler) {
    bindFieldEdits(this.#root, handler, (edit) =>
      edit.type === 'changeDayDate' && edit.value !== edit.from && this.#days.includes(edit.value)
        ? '이미 있는 시험일입니다.'
        : '',
    );
  }

  // handler(intent) for the buttons. Adding a grade or subject carries the
  // typed text, read and checked here; nothing is reported while it is invalid.
  bindIntent(handler) {
    bindIntents(this.#root, (intent) => {
      if (intent.type === 'addGrade') {
        const field = $('#new-grade', this.#root);
        const grade = markField(field) && String(readField(field).value);
        if (!grade) return field.focus();
        if (this.#root.querySelector(`tr[data-grade="${grade}"]`)) return showInvalid(field, '이미 있는 학년입니다.');
        return handler({ ...intent, grade });
      }
      if (intent.type === 'addSubject') {
        const field = $('#new-subject', this.#root);
        const name = field.value.trim();
        if (!name) return field.focus();
        return handler({ ...intent, name });
      }
      if (intent.type === 'moveGrade') return handler({ ...intent, step: Number(intent.step) });
      return handler(intent);
    });
  }
}
