// A modal question with buttons; ask() settles with the value of the button
// pressed, or "cancel" when the dialog is closed with Escape.

import { $, button } from '../dom.js';
import { showModal } from './modal.js';

export class AskDialog {
  #dialog;

  constructor(dialog) {
    this.#dialog = dialog;
  }

  // choices: [{ value, label, tone }], tone "primary", "danger" or none; the
  // first choice has the focus. body: nodes shown, scrolling, below the text
  // in a wide dialog.
  ask(title, text, choices, body = []) {
    $('.dialog__title', this.#dialog).textContent = title;
    $('.dialog__text', this.#dialog).textContent = text;
    const scroll = $('.dialog__scroll', this.#dialog);
    scroll.replaceChildren(...body);
    scroll.hidden = body.length === 0;
    this.#dialog.classList.toggle('dialog--wide', body.length > 0);
    const buttons = choices.map(({ value, label, tone }) =>
      button(label, { answer: value }, tone ? `button button--${tone}` : 'button'),
    );
    $('.dialog__buttons', this.#dialog).replaceChildren(...buttons);
    const answer = (event) => {
      const pressed = event.target.closest('[data-answer]');
      if (pressed) this.#dialog.close(pressed.dataset.answer);
    };
    this.#dialog.addEventListener('click', answer);
    const closed = showModal(this.#dialog);
    buttons[0]?.focus();
    return closed.then((value) => {
      this.#dialog.removeEventListener('click', answer);
      return value || 'cancel';
    });
  }
}
