// Changes of the result grid made by hand. The user picks a cell's new
// content (the rules on screen warn while picking), the program's check
// judges it, and the change is made only on the user's word despite the
// check's reasons; every change, undo and redo is followed by a
// revalidation, and only manual changes are undone.

import * as actions from './actions.js';
import { ASSIGNMENT_EDITS } from './assignment_edits.js';
import { EditHistory } from './edit_history.js';
import { checkLabel } from './label_check.js';
import { isMap, isPresent, listOf, mapOf } from './project.js';
import { seatLabels } from './seat_plan.js';

const HISTORY_STEPS = {
  undo: { done: '되돌렸습니다.', none: '되돌릴 변경이 없습니다.' },
  redo: { done: '다시 했습니다.', none: '다시 할 변경이 없습니다.' },
};

export class ManualChanges {
  #store;
  #picker;
  #confirm;
  #revalidate;
  #show;
  #history = new EditHistory();

  // picker: the LabelPicker; confirm(reasons): whether to go on despite
  // them; revalidate(done): revalidates and reports `done` with the
  // outcome; show(status): reports in the status line.
  constructor({ store, picker, confirm, revalidate, show }) {
    this.#store = store;
    this.#picker = picker;
    this.#confirm = confirm;
    this.#revalidate = revalidate;
    this.#show = show;
  }

  // Another document, a new automatic run or an edit of the set-up or the
  // roster: the changes before it can no longer be undone.
  forget() {
    this.#history.clear();
  }

  async change({ teacherId, periodId }) {
    const teacher = this.#teacher(teacherId);
    const period = listOf(this.#doc, 'periods').find((p) => isMap(p) && p.id === periodId);
    if (!teacher || !period) return;
    const current = this.#labelOf(teacherId, periodId);
    const choice = await this.#picker.pick({
      title: `${teacher.name} · ${period.date} ${period.name}`,
      current,
      seats: this.#openSeats(periodId),
      others: this.#othersOnDuty(teacherId, periodId),
      judge: (label) => this.#warnings(teacher, periodId, label),
    });
    if (!choice) return;
    const other = choice.swapWith === undefined ? undefined : this.#teacher(choice.swapWith);
    const changes = other
      ? [
          { teacherId, label: this.#labelOf(other.id, periodId) },
          { teacherId: other.id, label: current },
        ]
      : [{ teacherId, label: choice.label }];
    if (changes.every((change) => change.label === this.#labelOf(change.teacherId, periodId))) return;
    if (!(await this.#confirm(await this.#reasonsAgainst(changes, periodId)))) {
      this.#show({ text: '배정 변경을 취소했습니다.', tone: 'info' });
      return;
    }
    this.#history.record(mapOf(this.#doc, 'assignments'));
    this.#store.edit((draft) => {
      for (const change of changes) ASSIGNMENT_EDITS.set(draft, { ...change, periodId });
    });
    await this.#revalidate(describeChange(teacher, choice.label, other));
  }

  // step: "undo" or "redo".
  async step(step) {
    const current = mapOf(this.#doc, 'assignments');
    const assignments = step === 'undo' ? this.#history.undo(current) : this.#history.redo(current);
    if (assignments === undefined) {
      this.#show({ text: HISTORY_STEPS[step].none, tone: 'info' });
      return;
    }
    this.#store.update({ assignments });
    await this.#revalidate(HISTORY_STEPS[step].done);
  }

  get #doc() {
    return this.#store.doc;
  }

  #teacher(id) {
    return listOf(this.#doc, 'teachers').find((t) => isMap(t) && t.id === id);
  }

  // The label of a teacher in a period, "" for none.
  #labelOf(teacherId, periodId) {
    const label = mapOf(mapOf(this.#doc, 'assignments'), teacherId)[periodId];
    return isPresent(label) ? label : '';
  }

  // The seats of a period that no teacher holds yet.
  #openSeats(periodId) {
    const taken = new Set(
      Object.values(mapOf(this.#doc, 'assignments'))
        .filter(isMap)
        .map((row) => row[periodId])
        .filter(isPresent),
    );
    return seatLabels(this.#doc, periodId).filter((seat) => !taken.has(seat));
  }

  // The other teachers on duty in a period, by label: [{ id, name, label }].
  #othersOnDuty(teacherId, periodId) {
    return listOf(this.#doc, 'teachers')
      .filter((t) => isMap(t) && t.id !== teacherId && this.#labelOf(t.id, periodId))
      .map((t) => ({ id: t.id, name: String(t.name ?? ''), label: this.#labelOf(t.id, periodId) }))
      .sort((a, b) => a.label.localeCompare(b.label, 'ko', { numeric: true }));
  }

  #warnings(teacher, periodId, label) {
    const rules = mapOf(mapOf(this.#doc, 'config'), 'rules');
    return checkLabel(teacher, periodId, label, mapOf(this.#doc, 'classSubjects'), rules).map(([, message]) => message);
  }

  // The program's reasons against the changes [{ teacherId, label }] of one
  // period; a swap names the teacher of each reason. Each check is measured
  // (performance entries "check").
  async #reasonsAgainst(changes, periodId) {
    const reasons = [];
    for (const { teacherId, label } of changes.filter((change) => change.label)) {
      const start = performance.now();
      const found = await actions.reasonsAgainst(this.#doc, teacherId, periodId, label);
      performance.measure('check', { start, end: performance.now() });
      const prefix = changes.length > 1 ? `${this.#teacher(teacherId).name} (${label}): ` : '';
      reasons.push(...found.map((reason) => prefix + reason));
    }
    return reasons;
  }
}

function describeChange(teacher, label, other) {
  if (other) return `${teacher.name}, ${other.name}: 맞바꿨습니다.`;
  return label ? `${teacher.name}: ${label} 배정.` : `${teacher.name}: 배정을 비웠습니다.`;
}
