// The exam week's work on a plan that stands: substitutes for a teacher
// marked absent, the record of changes since the plan was published, the
// totals of earlier exams carried into this one, and the next exam made
// from this one. Each action's outcome is a status ({ text, tone }).

import { call } from './bridge.js';
import { isMap, listOf, localMomentText } from './document_model.js';
import { info, ok, unsuccessful } from './operations.js';

// How long the editing must pause before the changes are counted again.
const COUNT_PAUSE_MS = 300;

export class ExamWeek {
  #store;
  #dialog;
  #bar;
  #whileBusy;
  #show;
  #mayLeave;
  #startWith;
  #countTimer = 0;

  // store: the Store; dialog: the ExamWeekDialog; bar: the ExamWeekBar;
  // whileBusy(text, task): runs a task with the busy state and shows its
  // status; show(status): shows a status; mayLeave(): whether the document
  // may be left; startWith(doc, text): shows a new document.
  constructor({ store, dialog, bar, whileBusy, show, mayLeave, startWith }) {
    this.#store = store;
    this.#dialog = dialog;
    this.#bar = bar;
    this.#whileBusy = whileBusy;
    this.#show = show;
    this.#mayLeave = mayLeave;
    this.#startWith = startWith;
    // Counted once the editing pauses: the count sends the whole document.
    store.addEventListener('change', ({ detail: { cause } }) => {
      if (cause === 'validation') return;
      clearTimeout(this.#countTimer);
      this.#countTimer = setTimeout(() => this.#count().catch(() => {}), COUNT_PAUSE_MS);
    });
  }

  // action: "substitute", "changes", "publish", "earlier", "year" or "next".
  run(action) {
    return this.#actions[action]();
  }

  // Records the plan as published, after an export for example.
  async publish() {
    const reply = await call('mark_published', this.#store.doc);
    if (!reply.success) return unsuccessful(reply, '배포 표시');
    this.#store.update({ published: reply.published }, 'published');
    return ok(`지금 배정을 배포한 배정으로 기록했습니다 (${localMomentText(reply.published.at)}).`);
  }

  #actions = {
    substitute: async () => {
      const sent = this.#store.doc;
      const reply = await this.#fetch('대체 감독을 찾는 중…', '대체 감독 찾기', 'find_substitutes', [], ({ vacated, changes }) =>
        vacated === 0
          ? info('결시로 비워지는 감독 자리가 없습니다. 교사 탭에서 결시를 먼저 표시하세요.')
          : info(`대체 감독안: 비워진 자리 ${vacated}개, 바뀌는 칸 ${changes.count}개.`),
      );
      if (!reply || reply.vacated === 0 || !(await this.#dialog.showProposal(reply, sent))) return;
      if (this.#store.doc !== sent) {
        this.#show(info('그 사이 문서가 바뀌어 대체 감독안을 적용하지 않았습니다. 다시 찾으세요.'));
        return;
      }
      this.#store.update({ assignments: reply.assignments, validation: reply.validation }, 'run');
      this.#show(ok(`대체 감독을 적용했습니다: ${reply.changes.count}칸 변경. 되돌리기 Ctrl+Z`));
    },
    changes: async () => {
      const reply = await this.#fetch('변경 내역을 모으는 중…', '변경 내역', 'published_changes', [], ({ changes }) =>
        info(changes.published_at === null ? `아직 배포한 배정이 없습니다. 지금 배정은 ${changes.count}칸입니다.` : `배포 이후 변경 ${changes.count}건.`),
      );
      if (reply && (await this.#dialog.showChanges(reply.changes, this.#store.doc)) === 'publish') await this.#actions.publish();
    },
    publish: () => this.#whileBusy('배포로 표시하는 중…', () => this.publish()),
    earlier: async () => {
      const read = await this.#fetch('이전 시험 문서를 읽는 중…', '이전 누적 가져오기', 'import_earlier_exam', [], ({ match }) =>
        info(`'${match.title}'에서 교사 ${match.matched.length + match.ambiguous.length + match.unmatched.length}명을 읽었습니다.`),
      );
      if (!read) return;
      const names = new Map(listOf(this.#store.doc, 'teachers').filter(isMap).map((t) => [t.id, t.name]));
      const entries = await this.#dialog.showReview(read.match, names);
      if (!entries) return;
      const { title } = read.match;
      const carried = await this.#fetch('이전 누적을 더하는 중…', '이전 누적 가져오기', 'carry_earlier_totals', [title, entries], () =>
        ok(`'${title}'의 누적을 교사 ${entries.length}명에게 더했습니다.`),
      );
      if (carried) this.#store.update({ carried: carried.carried }, 'edit');
    },
    year: async () => {
      const reply = await this.#fetch('올해 누적을 세는 중…', '올해 누적', 'year_statistics', [], ({ year }) =>
        info(`올해 누적 감독 횟수 편차 ${year.year.spread}.`),
      );
      if (reply) await this.#dialog.showYear(reply.year);
    },
    next: async () => {
      if (!(await this.#mayLeave())) return;
      const reply = await call('next_exam', this.#store.doc);
      if (!reply.success) {
        this.#show(unsuccessful(reply, '다음 시험 만들기'));
        return;
      }
      this.#startWith(reply.data, '다음 시험을 시작했습니다: 명단, 권한, 규칙, 교실 설정과 이번 시험까지의 누적을 가져왔습니다. 시험일과 교시를 정하세요.');
    },
  };

  // Calls `op` with the document and `args` while busy, showing
  // describe(reply) for a success and the cancel or the failure of `what`
  // otherwise. Returns the successful reply, or null.
  async #fetch(text, what, op, args, describe) {
    let result = null;
    await this.#whileBusy(text, async () => {
      const reply = await call(op, this.#store.doc, ...args);
      if (!reply.success) return unsuccessful(reply, what);
      result = reply;
      return describe(reply);
    });
    return result;
  }

  // Shows the count of changes since the published plan; a reply for a
  // document that has changed meanwhile is dropped.
  async #count() {
    const sent = this.#store.doc;
    const reply = await call('published_changes', sent);
    if (reply.success && this.#store.doc === sent) this.#bar.showCount(reply.changes.count, reply.changes.published_at !== null);
  }
}
