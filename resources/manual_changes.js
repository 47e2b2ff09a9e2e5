// Changes of the result grid made by hand. The user picks a cell's new
// content or a cell to swap it with (the rules on screen warn while
// picking), the program's check judges the changed plan, and the change is
// made, as one edit, only on the user's word despite the check's reasons;
// every change is followed by a revalidation.

import * as operations from './operations.js';
import { ASSIGNMENT_EDITS } from './assignment_edits.js';
import { SwapChoice, swapChanges } from './cross_period_swap.js';
import { checkLabel } from './rules/label_check.js';
import { isMap, isPresent, listOf, mapOf } from './document_model.js';
import { openSeats } from './rules/open_seats.js';
import { seatLabels } from './rules/seat_plan.js';
import { dutyLimit } from './rules/teacher_load.js';

const SWAP_GIVEN_UP = { text: '맞바꾸기를 취소했습니다.', tone: 'info' };

export class ManualChanges {
  #store;
  #picker;
  #confirm;
  #revalidate;
  #show;
  #swap;

  // picker: the LabelPicker; confirm(reasons): whether to go on despite
  // them; revalidate(done): revalidates and reports `done` with the
  // outcome; show(status): reports in the status line; markSwap(cell):
  // shows the first cell of a swap across periods, null for none.
  constructor({ store, picker, confirm, revalidate, show, markSwap }) {
    this.#store = store;
    this.#picker = picker;
    this.#confirm = confirm;
    this.#revalidate = revalidate;
    this.#show = show;
    this.#swap = new SwapChoice({ mark: markSwap, cancelled: () => show(SWAP_GIVEN_UP) });
    // A swap half chosen is given up when the document changes under it.
    store.addEventListener('change', ({ detail }) => {
      if (detail.cause !== 'validation' && this.#swap.pending) this.#swap.take();
    });
  }

  // A click on a cell: asks what it should hold, or, while a swap awaits
  // its second cell, swaps the two.
  async change(cell) {
    if (this.#swap.pending) return this.#finishSwap(cell);
    const { teacherId, periodId } = cell;
    const teacher = this.#teacher(teacherId);
    const period = listOf(this.#doc, 'periods').find((p) => isMap(p) && p.id === periodId);
    if (!teacher || !period) return;
    const current = this.#labelOf(cell);
    const choice = await this.#picker.pick({
      title: `${teacher.name} · ${period.date} ${period.name}`,
      current,
      seats: openSeats(this.#doc, periodId),
      others: this.#othersOnDuty(teacher, periodId, current),
      judge: (label) => this.#warnings(teacher, periodId, label),
    });
    if (!choice) return;
    if (choice.crossSwap) {
      this.#swap.start(cell);
      this.#show({ text: `${teacher.name} · ${period.date} ${period.name}: 맞바꿀 칸을 누르세요. 그만두려면 Esc.`, tone: 'info' });
      return;
    }
    if (choice.swapWith === undefined) {
      await this.#make([{ ...cell, label: choice.label }], describeChange(teacher, choice.label));
      return;
    }
    const other = this.#teacher(choice.swapWith);
    await this.#make(swapChanges(this.#labelOf, cell, { teacherId: other.id, periodId }), describeSwap(teacher, other));
  }

  async #finishSwap(cell) {
    const from = this.#swap.take();
    const [first, second] = [this.#teacher(from.teacherId), this.#teacher(cell.teacherId)];
    if (!first || !second || (from.teacherId === cell.teacherId && from.periodId === cell.periodId)) {
      this.#show(SWAP_GIVEN_UP);
      return;
    }
    await this.#make(swapChanges(this.#labelOf, from, cell), describeSwap(first, second));
  }

  // Makes the changes [{ teacherId, periodId, label }] as one edit, once the
  // program's check has judged them and the user has accepted its reasons.
  async #make(changes, done) {
    const changed = changes.filter((change) => change.label !== this.#labelOf(change));
    if (changed.length === 0) return;
    if (!(await this.#confirm(await this.#reasonsAgainst(changed)))) {
      this.#show({ text: '배정 변경을 취소했습니다.', tone: 'info' });
      return;
    }
    this.#store.edit((draft) => {
      for (const change of changed) ASSIGNMENT_EDITS.set(draft, change);
    }, 'assignments');
    await this.#revalidate(done);
  }

  get #doc() {
    return this.#store.doc;
  }

  #teacher(id) {
    return listOf(this.#doc, 'teachers').find((t) => isMap(t) && t.id === id);
  }

  // The label of a teacher in a period, "" for none.
  #labelOf = ({ teacherId, periodId }) => {
    const label = mapOf(mapOf(this.#doc, 'assignments'), teacherId)[periodId];
    return isPresent(label) ? label : '';
  };

  // The other teachers on duty in a period, by label: [{ id, name, label,
  // warnings }], the warnings of a swap with each judging both teachers.
  #othersOnDuty(teacher, periodId, current) {
    return listOf(this.#doc, 'teachers')
      .filter((t) => isMap(t) && t.id !== teacher.id && this.#labelOf({ teacherId: t.id, periodId }))
      .map((t) => {
        const label = this.#labelOf({ teacherId: t.id, periodId });
        const theirs = current ? this.#warnings(t, periodId, current).map((warning) => `${t.name}: ${warning}`) : [];
        return { id: t.id, name: String(t.name ?? ''), label, warnings: [...this.#warnings(teacher, periodId, label), ...theirs] };
      })
      .sort((a, b) => a.label.localeCompare(b.label, 'ko', { numeric: true }));
  }

  // What the rules on screen say against giving `label` to the teacher:
  // the label rule check, a label that is no seat of the period, and a
  // teacher over their maxPeriods with it.
  #warnings(teacher, periodId, label) {
    const rules = mapOf(mapOf(this.#doc, 'config'), 'rules');
    const problems = checkLabel(teacher, periodId, label, mapOf(this.#doc, 'classSubjects'), rules).map(([, message]) => message);
    if (!label) return problems;
    problems.push(...this.#notASeat({ periodId, label }));
    const others = Object.entries(mapOf(mapOf(this.#doc, 'assignments'), teacher.id)).filter(([id, held]) => id !== periodId && isPresent(held));
    const limit = dutyLimit(teacher);
    if (others.length + 1 > limit) problems.push(`배정 제한(시간) 초과 (설정:${limit}시간, 실제:${others.length + 1}시간)`);
    return problems;
  }

  // A label typed by hand, or carried to another period by a swap, that is
  // no seat of its period.
  #notASeat({ periodId, label }) {
    return label && !seatLabels(this.#doc, periodId).includes(label) ? [`'${label}'은(는) 이 교시의 감독 자리가 아닙니다.`] : [];
  }

  // The reasons against the changes [{ teacherId, periodId, label }]: the
  // seats they name that are none, then what the program's check finds
  // the changed plan breaks. The check is measured (performance entries
  // "check").
  async #reasonsAgainst(changes) {
    const start = performance.now();
    const found = await operations.reasonsAgainst(this.#doc, changes);
    performance.measure('check', { start, end: performance.now() });
    return [...changes.flatMap((change) => this.#notASeat(change)), ...found];
  }
}

function describeSwap(teacher, other) {
  return teacher === other ? `${teacher.name}: 두 교시의 배정을 맞바꿨습니다.` : `${teacher.name}, ${other.name}: 맞바꿨습니다.`;
}

function describeChange(teacher, label) {
  return label ? `${teacher.name}: ${label} 배정.` : `${teacher.name}: 배정을 비웠습니다.`;
}
