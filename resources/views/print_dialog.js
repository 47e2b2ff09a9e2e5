// 인쇄: the choice of a printout, its settings, and whether to print it or
// save it as a PDF. choose() settles with { action: "print" or "pdf", kind,
// settings } or null when the dialog is closed without a choice. A printout
// with nothing to print is offered greyed out, with the reason under it.

import { box, button, checkbox, el } from '../dom.js';
import { printSettings } from '../print/print_data.js';
import { PRINT_KINDS, printMissing } from '../print/print_views.js';
import { showModal } from './modal.js';

// The settings as the dialog offers them, each under the kind it is about.
const SETTING_LABELS = {
  rooms: ['roomSheetPerDay', '고사실마다 날짜별로 한 장씩'],
  notices: ['slipsWithoutDuties', '감독이 없는 교사에게도 안내 ("배정된 감독이 없습니다")'],
};

export class PrintDialog {
  #dialog = el('dialog', 'dialog print-dialog');

  constructor() {
    document.body.append(this.#dialog);
    this.#dialog.addEventListener('click', (event) => {
      const pressed = event.target.closest('[data-answer]');
      if (pressed) this.#dialog.close(pressed.dataset.answer);
    });
  }

  choose(doc) {
    const settings = printSettings(doc);
    const kinds = Object.entries(PRINT_KINDS).map(([kind, { name }], index) => {
      const choice = el('input');
      choice.type = 'radio';
      choice.name = 'print-kind';
      choice.value = kind;
      choice.checked = index === 0;
      const row = box('div', 'print-dialog__kind', box('label', '', choice, ` ${name}`));
      const missing = printMissing(kind, doc);
      if (missing) {
        choice.disabled = true;
        row.append(el('p', 'print-dialog__missing', missing));
      }
      const setting = SETTING_LABELS[kind];
      if (setting) {
        const [key, text] = setting;
        row.append(box('label', 'print-dialog__setting', checkbox(settings[key], { setting: key }), ` ${text}`));
      }
      return row;
    });
    const buttons = [
      button('인쇄…', { answer: 'print' }, 'button button--primary'),
      button('PDF 저장…', { answer: 'pdf' }),
      button('취소', { answer: 'cancel' }),
    ];
    this.#dialog.replaceChildren(
      el('h2', 'dialog__title', '인쇄'),
      el('p', 'dialog__text', '무엇을 인쇄할지 고르세요. 용지는 A4입니다 (감독 시간표는 가로).'),
      ...kinds,
      box('div', 'dialog__buttons', ...buttons),
    );
    const closed = showModal(this.#dialog);
    buttons[0].focus();
    return closed.then((action) => {
      if (action !== 'print' && action !== 'pdf') return null;
      for (const field of this.#dialog.querySelectorAll('[data-setting]')) settings[field.dataset.setting] = field.checked;
      return { action, kind: this.#dialog.querySelector('input[name="print-kind"]:checked').value, settings };
    });
  }
}
