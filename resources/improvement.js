// The optimizer as the pages use it: 자동 배정 (the automatic assignment,
// then the optimizer from its plan) and 배정 개선 (the optimizer from the
// plan as the user left it, changing as few seats as it can). The
// optimizer works on the program's worker thread; the page polls its
// progress and may stop it, keeping the best plan found. Each outcome is one
// step of the edit history, and the quality record that came with it is
// kept for the plan it describes (PlanQuality).

import { call } from './bridge.js';
import { countLabels, isMap, mapOf } from './document_model.js';
import { describeRun, failed, missingForRun, runAssignment } from './operations.js';
import { improvesAfterRun } from './rules/improve_after_run.js';

// How long the optimizer may work at most; it stops earlier once the plan
// is proven optimal, or when the user stops it.
const SECONDS = 5;
// How often the page asks for the progress.
const POLL_MS = 200;

// Runs the optimizer on the program's worker, showing its progress on the
// panel until it ends or the panel's stop button stops it.
export class ImprovementRunner {
  #panel;

  // panel: the ProgressPanel.
  constructor(panel) {
    this.#panel = panel;
    panel.bindStop(() => call('stop_improvement'));
  }

  // The reply of the optimizer for `doc` with `options` (those of
  // improve_assignment): its plan, validation, quality and reports, or its
  // failure reply.
  async run(doc, options) {
    const started = await call('start_improvement', doc, { seconds: SECONDS, ...options });
    if (!started.success) return started;
    this.#panel.show();
    try {
      for (;;) {
        await new Promise((resolve) => setTimeout(resolve, POLL_MS));
        const progress = await call('improvement_progress');
        if (!progress.running) return progress.reply;
        this.#panel.showProgress(progress);
      }
    } finally {
      this.#panel.hide();
    }
  }
}

// The quality record of the last optimization, with the document it
// describes. The record holds for a document that differs from that one in
// its validation and pins alone: any other change, the plan's included, may
// change the figures, and then there is no record rather than an old one.
export class PlanQuality extends EventTarget {
  #doc = null;
  #quality = null;

  keep(doc, quality) {
    this.#doc = doc;
    this.#quality = quality;
    this.dispatchEvent(new Event('change'));
  }

  // Another document: no record is of it.
  forget() {
    this.keep(null, null);
  }

  // Whether a record is kept, of this document or not.
  get kept() {
    return this.#quality !== null;
  }

  // The record for `doc`, or null.
  of(doc) {
    if (!this.#doc || !isMap(doc)) return null;
    const keys = new Set([...Object.keys(doc), ...Object.keys(this.#doc)]);
    for (const key of ['validation', 'pins']) keys.delete(key);
    return [...keys].every((key) => doc[key] === this.#doc[key]) ? this.#quality : null;
  }
}

// 자동 배정: the automatic assignment, then the optimizer from its plan; when
// the assignment fails, the optimizer from the pins alone, so that the user
// gets the best plan there is, empty seats marked, instead of an error.
export async function autoAssign(store, runner, quality) {
  if (!improvesAfterRun(store.doc) || missingForRun(store.doc)) return runAssignment(store);
  const sent = store.doc;
  const run = await call('run_algorithm', sent);
  const start = run.success ? { ...sent, assignments: run.assignments } : sent;
  const reply = await runner.run(start, { fresh: !run.success });
  if (!reply.success) {
    if (run.success) store.update({ assignments: run.assignments, validation: run.validation }, 'run');
    const ran = describeRun(run);
    return failed(`${ran.text} 배정 개선 실패: ${reply.error}`);
  }
  keepReply(store, quality, reply);
  const figures = reply.quality.text;
  if (run.success) {
    const done = describeRun(reply);
    return { ...done, text: `${done.text} ${figures}` };
  }
  return { text: `${describeRun(run).text} 빈 배정에서 최적화해 할 수 있는 만큼 배정했습니다: ${figures}`, tone: toneOf(reply.quality) };
}

// 배정 개선: the optimizer from the plan as it is, every seat it changes
// counted against it.
export async function improvePlan(store, runner, quality) {
  const before = store.doc;
  if (countLabels(mapOf(before, 'assignments')) === 0) return failed('개선할 배정이 없습니다. 먼저 자동 배정을 실행하세요.');
  const reply = await runner.run(before, {});
  if (!reply.success) return failed(`배정 개선 실패: ${reply.error}`);
  keepReply(store, quality, reply);
  const changed = changedCells(mapOf(before, 'assignments'), reply.assignments);
  return { text: `배정을 개선했습니다: ${changed}칸 바뀜 · ${reply.quality.text}`, tone: toneOf(reply.quality) };
}

// The reports of the period's empty seats in the plan as it stands, each
// a line of text: why nobody holds the seat and what would open it.
export async function emptySeatTexts(doc, periodId) {
  const reply = await call('empty_seat_reports', doc);
  if (!reply.success) throw new Error(reply.error);
  return reply.empty_seats.filter((report) => report.period_id === periodId).map((report) => String(report.text));
}

// A plan with empty seats or failing checks is reported as an error.
const toneOf = (quality) => (quality.empty_seats > 0 || quality.failing_messages > 0 ? 'error' : 'ok');

function keepReply(store, quality, reply) {
  store.update({ assignments: reply.assignments, validation: reply.validation }, 'run');
  quality.keep(store.doc, reply.quality);
}

// How many teacher-period cells hold another label in `after`.
function changedCells(before, after) {
  let changed = 0;
  for (const id of new Set([...Object.keys(before), ...Object.keys(after)])) {
    const [was, now] = [mapOf(before, id), mapOf(after, id)];
    for (const period of new Set([...Object.keys(was), ...Object.keys(now)])) if ((was[period] ?? '') !== (now[period] ?? '')) changed++;
  }
  return changed;
}
