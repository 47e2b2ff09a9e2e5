// The question of what one cell should hold: one of the period's open seats,
// any other label typed in, nothing, or the label of another teacher in the
// same period in exchange for this one, or a swap with a cell still to be
// clicked. pick() settles with { label } ("" for clearing), { swapWith:
// teacher id }, { crossSwap: true }, or null when the user gives up.

import { $, button } from '../dom.js';
import { showModal } from './modal.js';

export class LabelPicker {
  #dialog;

  constructor(dialog) {
    this.#dialog = dialog;
    $('.picker__seats', dialog).addEventListener('click', (event) => {
      const seat = event.target.closest('[data-seat]');
      if (seat) this.#close({ label: seat.dataset.seat });
    });
    $('.picker__swaps', dialog).addEventListener('click', (event) => {
      const holder = event.target.closest('[data-holder]');
      if (holder) this.#close({ swapWith: holder.dataset.holder });
    });
    $('.picker__form', dialog).addEventListener('submit', (event) => {
      event.preventDefault();
      const typed = $('.picker__text', dialog).value.trim();
      if (typed) this.#close({ label: typed });
    });
    $('.picker__text', dialog).addEventListener('input', (event) => this.#warnAbout(event.target.value.trim()));
    $('[data-pick="clear"]', dialog).addEventListener('click', () => this.#close({ label: '' }));
    $('[data-pick="cross"]', dialog).addEventListener('click', () => this.#close({ crossSwap: true }));
    $('[data-pick="cancel"]', dialog).addEventListener('click', () => this.#dialog.close());
  }

  // What the rules say against a label, shown as it is typed.
  #judge = () => [];

  #warnAbout(label) {
    $('.picker__warning', this.#dialog).textContent = label ? this.#judge(label).join('\n') : '';
  }

  #close(choice) {
    this.#dialog.returnValue = JSON.stringify(choice);
    this.#dialog.close();
  }

  // A seat's button, marked with the rules' messages when they speak
  // against it.
  #seatButton(label, data, after = '', warnings = this.#judge(label)) {
    const seat = button(`${label}${after}`, data, 'button picker__seat');
    if (warnings.length) {
      seat.classList.add('picker__seat--warn');
      seat.title = warnings.join('\n');
    }
    return seat;
  }

  // title: who and when; current: the cell's label or ""; seats: the labels
  // of the period's open seats; others: [{ id, name, label, warnings }], the
  // other teachers on duty in the period with what the rules say against a
  // swap; judge(label): the rules' messages against giving the label to
  // this teacher, for warnings.
  pick({ title, current, seats, others, judge }) {
    this.#judge = judge;
    $('.dialog__title', this.#dialog).textContent = title;
    $('.picker__current', this.#dialog).textContent = current ? `지금: ${current}` : '지금: 배정 없음';
    const list = $('.picker__seats', this.#dialog);
    list.replaceChildren(...seats.map((seat) => this.#seatButton(seat, { seat })));
    if (seats.length === 0) list.textContent = '이 교시에 남은 자리가 없습니다.';
    $('.picker__swaps', this.#dialog).replaceChildren(
      ...others.map(({ id, name, label, warnings }) => this.#seatButton(label, { holder: id }, ` · ${name}`, warnings)),
    );
    const text = $('.picker__text', this.#dialog);
    text.value = current;
    this.#warnAbout('');
    $('[data-pick="clear"]', this.#dialog).disabled = !current;
    const closed = showModal(this.#dialog);
    (list.querySelector('button') ?? text).focus();
    return closed.then((value) => (value ? JSON.parse(value) : null));
  }
}
