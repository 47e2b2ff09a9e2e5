// 검증: the eleven checks with their verdicts and messages, the summary of
// the counts, the notes of the last run, the statistics as a sortable table
// and a chart of each teacher's workload and number of duties. A click on a
// message that names a teacher asks to show that teacher (bindShow).

import { box, button, el, withData } from '../dom.js';
import { nameOfMessage } from '../failure_marks.js';
import { ROLE_CLASSES } from '../rules/labels.js';
import { isMap, listOf, mapOf } from '../document_model.js';
import { workloadChart } from './workload_chart.js';

const STAT_COLUMNS = [
  ['name', '성명'],
  ['total', '총'],
  ['workload', '피로도'],
  ...ROLE_CLASSES.map((role) => [role.column, role.heading]),
];

const compareBy = (key) => (a, b) =>
  key === 'name' ? String(a.name).localeCompare(String(b.name), 'ko') : Number(b[key] ?? 0) - Number(a[key] ?? 0);

// What a stale verification is marked with, here and in the footer.
export const STALE_TEXT = '다시 검증 필요';

// A note that the verification shown is out of date, with the button that
// checks again (data-intent="revalidate").
export function staleNote(className) {
  return box(
    'p',
    className,
    el('span', '', `${STALE_TEXT}: 문서가 바뀐 뒤의 검증 결과가 아닙니다.`),
    button('다시 검증', { intent: 'revalidate' }, 'button button--primary'),
  );
}

export class ValidationView {
  root;
  // Reads the document's validation: drawn again when only that changed.
  showsValidation = true;
  #sortKey = null;
  #validation = {};
  #stale = false;
  #cards = [];

  constructor(root) {
    this.root = root;
  }

  // handler(name) when a message that names a teacher or period is clicked.
  bindShow(handler) {
    this.root.addEventListener('click', (event) => {
      const message = event.target.closest('[data-named]');
      if (message) handler(message.dataset.named);
      const column = event.target.closest('th[data-sort]');
      if (column) {
        this.#sortKey = column.dataset.sort;
        this.#draw();
      }
    });
  }

  // Shows `card`, an element its owner keeps up to date, at the head of
  // the checks.
  addCard(card) {
    this.#cards.push(card);
  }

  render(doc) {
    this.#validation = mapOf(doc, 'validation');
    this.#draw();
  }

  // Whether the verification shown is out of date (ui_state.js).
  showStale(stale) {
    if (stale === this.#stale) return;
    this.#stale = stale;
    this.#draw();
  }

  #draw() {
    const validation = this.#validation;
    if (Object.keys(validation).length === 0) {
      this.root.replaceChildren(el('p', 'validation__empty', '아직 검증 결과가 없습니다. 자동 배정을 실행하세요.'));
      return;
    }
    const stats = listOf(validation, 'stats').filter(isMap);
    this.root.replaceChildren(
      ...(this.#stale ? [staleNote('validation__stale')] : []),
      box(
        'div',
        'validation__column',
        ...this.#cards,
        this.#summary(validation),
        this.#checks(listOf(mapOf(validation, 'verify'), 'checks').filter(isMap)),
        this.#logs(listOf(validation, 'logs')),
      ),
      box('div', 'validation__column', this.#table(stats), section('교사별 피로도와 감독 횟수', workloadChart(stats))),
    );
  }

  #summary(validation) {
    const figures = [
      ['평균 감독 횟수', validation.avg],
      ['표준편차', validation.std_dev],
      ['최대', validation.max],
      ['최소', validation.min],
    ].filter(([, value]) => value !== undefined);
    const list = box('dl', 'validation__figures', ...figures.flatMap(([term, value]) => [el('dt', '', term), el('dd', '', String(value))]));
    const parts = [list];
    if (validation.shortage) {
      const known = validation.required !== undefined;
      parts.unshift(
        el(
          'p',
          'validation__shortage',
          known
            ? `감독 인원 부족: 필요 ${validation.required}자리, 가능 ${validation.available}자리 (${validation.required - validation.available}자리 부족)`
            : '감독 인원 부족: 마지막 자동 배정에서 감독 가능 인원이 모자랐습니다.',
        ),
      );
    }
    return section('요약', ...parts);
  }

  #checks(checks) {
    const items = checks.map((check) => {
      const passed = check.pass !== false;
      const item = el('li', `check ${passed ? 'check--pass' : 'check--fail'}`);
      const head = box('div', 'check__head', el('span', 'check__verdict', passed ? '통과' : '위반'), el('span', 'check__name', String(check.name)));
      item.append(head, el('p', 'check__desc', String(check.desc ?? '')));
      const messages = listOf(check, 'messages').map((message) =>
        withData(el('li', 'check__message', String(message)), { named: nameOfMessage(message) }),
      );
      if (messages.length) item.append(box('ul', 'check__messages', ...messages));
      return item;
    });
    return section('검증 항목', box('ol', 'checks', ...items));
  }

  #logs(logs) {
    const body = logs.length ? box('ul', 'validation__logs', ...logs.map((line) => el('li', '', String(line)))) : el('p', 'card__hint', '완화한 규칙이 없습니다.');
    return section('자동 배정 기록', body);
  }

  #table(stats) {
    const rows = this.#sortKey ? [...stats].sort(compareBy(this.#sortKey)) : stats;
    const head = box(
      'tr',
      '',
      ...STAT_COLUMNS.map(([key, text]) => {
        const th = withData(el('th', key === this.#sortKey ? 'is-sorted' : '', text), { sort: key });
        th.title = '눌러서 정렬';
        return th;
      }),
    );
    const body = rows.map((row) =>
      box('tr', '', ...STAT_COLUMNS.map(([key]) => el('td', key === 'name' ? '' : 'grid__number', String(row[key] ?? '')))),
    );
    return section('교사별 통계', box('div', 'validation__table', box('table', 'grid grid--compact stats', box('thead', '', head), box('tbody', '', ...body))));
  }
}

function section(title, ...children) {
  return box('section', 'card validation__section', el('h2', 'card__title', title), ...children);
}
