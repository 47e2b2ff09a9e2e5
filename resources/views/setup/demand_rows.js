// The per period and role rows of 필요 인원: the seats of each role against
// the teachers who may take them, as the program counts them ("7/1 1교시:
// 특수 자리 1 · 가능한 교사 0명"), shortages first in sight. The rows come
// from the program after the set-up or roster changes; the element is
// kept across renders of the set-up view.

import { box, el } from '../../dom.js';

export class DemandRows {
  element = el('details', 'demand');
  #summary = el('summary', 'demand__summary');
  #body = el('div', 'demand__body');

  constructor() {
    this.element.id = 'seat-demand';
    this.element.append(this.#summary, this.#body);
    this.show(null);
  }

  // reply: that of seat_demand, or null while there is none.
  show(reply) {
    if (!reply) {
      this.#summary.textContent = '교시·역할별 필요 인원: 계산 중…';
      this.#body.replaceChildren();
      return;
    }
    if (!reply.success) {
      this.#summary.textContent = '교시·역할별 필요 인원을 셀 수 없습니다';
      this.#body.replaceChildren(el('p', 'card__hint', String(reply.error ?? '')));
      this.element.open = true;
      return;
    }
    const rows = Array.isArray(reply.demand) ? reply.demand : [];
    const short = rows.filter((row) => row.short);
    this.#summary.textContent = short.length
      ? `교시·역할별 필요 인원: ${short.length}곳에서 가능한 교사가 모자랍니다`
      : `교시·역할별 필요 인원: 모자란 곳 없음 (${rows.length}곳)`;
    // Opened for a shortage; otherwise as the user left it.
    if (short.length) this.element.open = true;
    const list = box(
      'ul',
      'demand__rows',
      ...[...short, ...rows.filter((row) => !row.short)].map((row) => el('li', row.short ? 'demand-row--short' : '', String(row.text ?? ''))),
    );
    this.#body.replaceChildren(list);
  }
}
