// The current document in figures, at the foot of the window.

import { box, button, el } from '../dom.js';
import { countLabels, isMap, listOf, mapOf } from '../document_model.js';
import { STALE_TEXT } from './validation_view.js';

function describeValidation(validation) {
  if (Object.keys(validation).length === 0) return '아직 없음';
  if (validation.shortage) return '감독 인원 부족';
  if (!isMap(validation.verify)) return '검증 기록 없음';
  return validation.verify.all_pass ? '모든 검사 통과' : '위반 사항 있음';
}

export class SummaryPanel {
  #list;
  #doc = {};
  #stale = false;

  constructor(list) {
    this.#list = list;
  }

  render(doc) {
    this.#doc = doc;
    const validation = this.#stale
      ? box('dd', 'summary__value summary__value--stale', STALE_TEXT, button('다시 검증', { intent: 'revalidate' }, 'summary__button'))
      : el('dd', 'summary__value', describeValidation(mapOf(doc, 'validation')));
    const rows = [
      ['교사', `${listOf(doc, 'teachers').length}명`],
      ['교시', `${listOf(doc, 'periods').length}개`],
      ['배정', `${countLabels(mapOf(doc, 'assignments'))}건`],
    ];
    this.#list.replaceChildren(
      ...rows.flatMap(([term, value]) => [el('dt', 'summary__term', term), el('dd', 'summary__value', value)]),
      el('dt', 'summary__term', '검증'),
      validation,
    );
  }

  // Whether the verification is out of date (ui_state.js).
  showStale(stale) {
    if (stale === this.#stale) return;
    this.#stale = stale;
    this.render(this.#doc);
  }
}
