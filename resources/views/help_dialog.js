// The short help: the three steps of the work and the settings whose names
// do not explain themselves, one topic a section of the help dialog
// (data-topic). F1 opens it at the steps, a card's "?" at its topic.

import { button } from '../dom.js';
import { showModal } from './modal.js';

// A card title's "?" that opens the help at `topic`.
export function helpButton(topic) {
  const help = button('?', { help: topic }, 'help-button');
  help.title = '도움말';
  help.setAttribute('aria-label', '도움말');
  return help;
}

export class HelpDialog {
  #dialog;

  constructor(dialog) {
    this.#dialog = dialog;
    dialog.querySelector('[data-close]').addEventListener('click', () => dialog.close());
  }

  show(topic) {
    if (!this.#dialog.open) showModal(this.#dialog);
    const section = this.#dialog.querySelector(`[data-topic="${CSS.escape(topic)}"]`);
    for (const other of this.#dialog.querySelectorAll('[data-topic]')) other.classList.toggle('is-focused', other === section);
    section?.scrollIntoView({ block: 'start' });
  }
}
