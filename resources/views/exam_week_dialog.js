// The exam-week dialogs, shown in the question dialog: a substitution
// proposal to accept or reject, the record of changes per teacher and per
// room, and the review of an earlier exam's teachers before their totals
// are carried. Every text from a document goes in as text.

import { isMap, listOf, localMomentText } from '../document_model.js';
import { box, el, options } from '../dom.js';
import { dateHeading } from '../rules/periods.js';

// The periods of `doc` by id, for periodText.
const periodsOf = (doc) => new Map(listOf(doc, 'periods').filter(isMap).map((period) => [period.id, period]));

// "7월 1일(화) 1교시", as the grid heads its days, for a changed cell; the
// program's own text for a period the document no longer holds.
function periodText(periods, { period_id: id, period }) {
  const found = periods.get(id);
  return found ? `${dateHeading(found.date)} ${found.name}` : period;
}

// One line per changed cell: "7월 1일(화) 1교시: 1-1(정) → (없음)".
function cellLines(cells, periods) {
  return cells.map((cell) => el('li', '', `${periodText(periods, cell)}: ${cell.before || '(없음)'} → ${cell.after || '(없음)'}`));
}

function teacherList(teachers, periods) {
  return box('ul', 'changes', ...teachers.map(({ name, cells }) => box('li', 'changes__teacher', el('strong', '', name), box('ul', '', ...cellLines(cells, periods)))));
}

const holders = (list) => list.map(({ name, label }) => `${name} ${label}`).join(', ') || '(없음)';

function roomList(rooms, periods) {
  return box(
    'ul',
    'changes',
    ...rooms.map(({ room, cells }) =>
      box('li', 'changes__room', el('strong', '', room), box('ul', '', ...cells.map((cell) => el('li', '', `${periodText(periods, cell)}: ${holders(cell.before)} → ${holders(cell.after)}`)))),
    ),
  );
}

export class ExamWeekDialog {
  #ask;

  // askDialog: the AskDialog the dialogs are shown in.
  constructor(askDialog) {
    this.#ask = askDialog;
  }

  // The proposal of find_substitutes for `doc`: true when the user accepts it.
  async showProposal(reply, doc) {
    const { changes, empty_seats: empty, covered, extra_changes: extra } = reply;
    const text = covered
      ? `비워진 자리 ${reply.vacated}개를 모두 채웁니다. 다른 교사의 배정 변경 ${extra}건.`
      : `비워진 자리 ${reply.vacated}개 가운데 ${reply.uncovered}개는 채울 교사가 없습니다.`;
    const body = [teacherList(changes.teachers, periodsOf(doc))];
    if (empty.length > 0) body.unshift(box('ul', 'changes changes--empty', ...empty.map((seat) => el('li', '', seat.text))));
    const answer = await this.#show('대체 감독안', text, body, [
      ['accept', '적용', 'primary'],
      ['cancel', '취소'],
    ]);
    return answer === 'accept';
  }

  // The changes of `doc` since the published plan: "publish" when the user
  // marks the plan as published.
  showChanges(changes, doc) {
    const text =
      changes.published_at === null
        ? `아직 배포로 표시한 배정이 없어 지금 배정 전체(${changes.count}칸)를 보여 줍니다.`
        : `${localMomentText(changes.published_at)} 배포 이후 바뀐 칸 ${changes.count}개.`;
    const periods = periodsOf(doc);
    const body = [el('h3', 'changes__heading', '교사별'), teacherList(changes.teachers, periods), el('h3', 'changes__heading', '장소별'), roomList(changes.rooms, periods)];
    return this.#show(changes.published_at === null ? '배포 전 배정' : `변경 ${changes.count}건`, text, body, [
      ['publish', '배포로 표시', 'primary'],
      ['close', '닫기'],
    ]);
  }

  // The match of an earlier exam: the entries to carry ({ teacher_id,
  // count, workload }), or null when the user cancels. Matched teachers are
  // carried; each ambiguous one is carried to the teacher the user picks
  // (none by default); the unmatched are listed and left out.
  async showReview(match, rosterNames) {
    const picks = match.ambiguous.map((entry) => {
      const chooser = el('select', 'field');
      chooser.append(...options([['', '가져오지 않음'], ...entry.candidates.map((c) => [c.teacher_id, `${rosterNames.get(c.teacher_id) ?? c.name} (${c.subject || '교과 없음'})`])]));
      return { entry, chooser };
    });
    const body = [
      el('p', '', `같은 이름과 교과로 찾은 교사 ${match.matched.length}명은 그대로 가져옵니다.`),
      box('ul', 'changes', ...picks.map(({ entry, chooser }) => box('li', 'review__row', el('span', '', `${entry.name} (${entry.subject || '교과 없음'}) ${entry.count}회`), chooser))),
    ];
    if (match.unmatched.length > 0) {
      body.push(el('p', '', `명단에 없는 교사 ${match.unmatched.length}명은 가져오지 않습니다: ${match.unmatched.map((e) => e.name).join(', ')}`));
    }
    const answer = await this.#show(`이전 누적: ${match.title}`, '동명이인이나 교과가 바뀐 교사는 누구의 기록인지 고르세요.', body, [
      ['carry', '가져오기', 'primary'],
      ['cancel', '취소'],
    ]);
    if (answer !== 'carry') return null;
    const entry = ({ count, workload }, id) => ({ teacher_id: id, count, workload });
    return [...match.matched.map((e) => entry(e, e.teacher_id)), ...picks.filter((p) => p.chooser.value).map((p) => entry(p.entry, p.chooser.value))];
  }

  // This exam and the year side by side (year_statistics).
  showYear(year) {
    const figures = ({ count, workload }) => `${count}회 / ${workload}`;
    const row = (cells, tag) => box('tr', '', ...cells.map((text) => el(tag, '', text)));
    const table = box(
      'table',
      'grid grid--compact',
      box('thead', '', row(['교사', '이번 시험', '이전 누적', '올해 합계'], 'th')),
      box('tbody', '', ...year.rows.map((r) => row([r.name, figures(r.exam), figures(r.earlier), figures(r.year)], 'td'))),
    );
    const range = ({ most, fewest, spread }) => `최다 ${most}회 · 최소 ${fewest}회 · 편차 ${spread}`;
    const text = `감독 횟수(회) / 업무량. 이번 시험: ${range(year.exam)}\n올해 합계: ${range(year.year)}`;
    return this.#show('이번 시험과 올해 누적', text, [table], [['close', '닫기']]);
  }

  #show(title, text, body, choices) {
    return this.#ask.ask(title, text, choices.map(([value, label, tone]) => ({ value, label, tone })), body);
  }
}
