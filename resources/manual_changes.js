// Changes of the result grid made by hand. The user picks a cell's new
// content (the rules on screen warn while picking), the program's check
// judges it, and the change is made only on the user's word despite the
// check's reasons; every change is followed by a revalidation.

import * as operations from './operations.js';
import { ASSIGNMENT_EDITS } from './assignment_edits.js';
import { checkLabel } from './rules/label_check.js';
import { isMap, isPresent, listOf, mapOf } from './document_model.js';
import { openSeats } from './rules/open_seats.js';
import { seatLabels } from './rules/seat_plan.js';
import { dutyLimit } from './rules/teacher_load.js';

export class ManualChanges {
  #store;
  #picker;
  #confirm;
  #revalidate;
  #show;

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

  async change({ teacherId, periodId }) {
    const teacher = this.#teacher(teacherId);
    const period = listOf(this.#doc, 'periods').find((p) => isMap(p) && p.id === periodId);
    if (!teacher || !period) return;
    const current = this.#labelOf(teacherId, periodId);
    const choice = await this.#picker.pick({
      title: `${teacher.name} · ${period.date} ${period.name}`,
      current,
      seats: openSeats(this.#doc, periodId),
      others: this.#othersOnDuty(teacher, periodId, current),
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
    this.#store.edit((draft) => {
      for (const change of changes) ASSIGNMENT_EDITS.set(draft, { ...change, periodId });
    }, 'assignments');
    await this.#revalidate(describeChange(teacher, choice.label, other));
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

  // The other teachers on duty in a period, by label: [{ id, name, label,
  // warnings }], the warnings of a swap with each judging both teachers.
  #othersOnDuty(teacher, periodId, current) {
    return listOf(this.#doc, 'teachers')
      .filter((t) => isMap(t) && t.id !== teacher.id && this.#labelOf(t.id, periodId))
      .map((t) => {
        const label = this.#labelOf(t.id, periodId);
        const theirs = current ? this.#warnings(t, periodId, current).map((warning) => `${t.name}: ${warning}`) : [];
        return { id: t.id, name: String(t.name ?? ''), label, warnings: [...this.#warnings(teacher, periodId, label), ...theirs] };
      })
      .sort((a, b) => a.label.localeCompare(b.label, 'ko', { numeric: true }));
  }

  // What the rules on screen say against giving `label` to the teacher.
  #warnings(teacher, periodId, label) {
    const rules = mapOf(mapOf(this.#doc, 'config'), 'rules');
    const problems = checkLabel(teacher, periodId, label, mapOf(this.#doc, 'classSubjects'), rules).map(([, message]) => message);
    return [...problems, ...this.#planReasons(teacher, periodId, label)];
  }

  // What the plan says against giving `label` to the teacher, beyond the
  // label rule check: a label that is no seat of the period (typed by
  // hand), and a teacher over their maxPeriods with it.
  #planReasons(teacher, periodId, label) {
    if (!label) return [];
    const reasons = [];
    if (!seatLabels(this.#doc, periodId).includes(label)) reasons.push(`'${label}'은(는) 이 교시의 감독 자리가 아닙니다.`);
    const others = Object.entries(mapOf(mapOf(this.#doc, 'assignments'), teacher.id)).filter(([id, held]) => id !== periodId && isPresent(held));
    const limit = dutyLimit(teacher);
    if (others.length + 1 > limit) reasons.push(`배정 제한(시간) 초과 (설정:${limit}시간, 실제:${others.length + 1}시간)`);
    return reasons;
  }

  // The program's reasons against the changes [{ teacherId, label }] of one
  // period, and the plan's; a swap names the teacher of each reason. Each check is measured
  // (performance entries "check").
  async #reasonsAgainst(changes, periodId) {
    const reasons = [];
    for (const { teacherId, label } of changes.filter((change) => change.label)) {
      const start = performance.now();
      const found = await operations.reasonsAgainst(this.#doc, teacherId, periodId, label);
      performance.measure('check', { start, end: performance.now() });
      found.push(...this.#planReasons(this.#teacher(teacherId), periodId, label));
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
