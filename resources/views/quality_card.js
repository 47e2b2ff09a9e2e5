// 배정 품질 on the 검증 view: the figures of the last optimization exactly as
// the program gave them (empty seats, failing messages per check, peak and
// spread against their lower bounds, and the verdict "최적"), shown only
// while they hold for the document: for any other plan or set-up the card
// says there are no figures rather than show old ones.

import { box, el } from '../dom.js';

export class QualityCard {
  // The card's element, placed once by the validation view and kept.
  element = el('section', 'card validation__section quality');

  constructor() {
    this.element.id = 'quality-card';
    this.show(null);
  }

  // quality: the quality record of improve_assignment for the document
  // shown, or null when there is none that holds for it; outdated: whether
  // there is one of an earlier state of the document.
  show(quality, outdated = false) {
    const title = el('h2', 'card__title', '배정 품질');
    if (!quality) {
      const hint = outdated
        ? '배정이나 설정이 바뀌어 지난 수치는 지금 배정의 것이 아닙니다. 배정 개선을 실행하면 다시 계산합니다.'
        : '자동 배정이나 배정 개선을 마치면 이 배정의 빈 자리, 검증 메시지, 최대와 편차를 하한과 함께 보여 줍니다.';
      this.element.replaceChildren(title, el('p', 'card__hint', hint));
      return;
    }
    const text = el('p', `quality__text${quality.optimal ? ' quality__text--optimal' : ''}`, String(quality.text ?? ''));
    // The bounds hold for plans that fill every seat only.
    const bound = (value) => (quality.empty_seats > 0 ? '해당 없음 (빈 자리)' : (value ?? '없음'));
    const figures = [
      ['미배정 자리', quality.empty_seats],
      ['검증 메시지', quality.failing_messages],
      ['최대', quality.peak],
      ['최대의 하한', bound(quality.peak_bound)],
      ['편차', quality.spread],
      ['편차의 하한', bound(quality.spread_bound)],
      ['최적', quality.optimal ? '예' : '증명 안 됨'],
    ];
    const list = box('dl', 'validation__figures', ...figures.flatMap(([term, value]) => [el('dt', '', term), el('dd', '', String(value))]));
    const failing = (Array.isArray(quality.failing) ? quality.failing : []).map((check) =>
      el('li', '', `${check.check}: ${check.messages}건`),
    );
    this.element.replaceChildren(title, text, list, ...(failing.length ? [box('ul', 'quality__reports', ...failing)] : []));
  }
}
