// Shows a <dialog> as a modal one: a cover under it takes the pointer, the
// focus stays inside it, Escape closes it, and the focus goes back where it
// was when it closes. Answers with the dialog's return value once this
// showing closes.
//
// The platform's own modal mode (showModal) makes the rest of the page
// inert, and entering and leaving that state restyles and repaints every
// element of the page: on a school's result grid some 60 ms each time, paid
// by every manual change. A dialog shown plainly over a cover costs only
// itself.

import { $ } from '../dom.js';

const FOCUSABLE = 'button:not(:disabled), input:not(:disabled), select:not(:disabled), summary, [tabindex]';

let cover;

// How many times each dialog was shown: tells the close event of one
// showing from that of the next.
const showings = new WeakMap();

function openDialogs() {
  return [...document.querySelectorAll('dialog[open][aria-modal]')];
}

// The focus may not wander out of the dialog on top, by Tab or by script.
function keepFocusInside(event) {
  const dialog = openDialogs().at(-1);
  if (dialog && !dialog.contains(event.target)) dialog.querySelector(FOCUSABLE)?.focus();
}

export function showModal(dialog) {
  cover ??= $('#dialog-cover');
  const showing = (showings.get(dialog) ?? 0) + 1;
  showings.set(dialog, showing);
  const before = document.activeElement;
  dialog.setAttribute('aria-modal', 'true');
  dialog.returnValue = '';
  const onKey = (event) => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    dialog.close();
  };
  dialog.addEventListener('keydown', onKey);
  const closed = new Promise((resolve) => {
    const onClose = () => {
      // A close event is a task of its own, so that of an earlier showing
      // may come after this one opened (취소, then a shortcut at once): it
      // ends the earlier showing without an answer and leaves this one open.
      const current = showings.get(dialog) === showing;
      if (current && dialog.open) return;
      dialog.removeEventListener('close', onClose);
      dialog.removeEventListener('keydown', onKey);
      if (!current) return resolve('');
      dialog.removeAttribute('aria-modal');
      const stillOpen = openDialogs().length > 0;
      cover.hidden = !stillOpen;
      if (!stillOpen) document.removeEventListener('focusin', keepFocusInside);
      if (before?.isConnected) before.focus();
      resolve(dialog.returnValue);
    };
    dialog.addEventListener('close', onClose);
  });
  cover.hidden = false;
  dialog.show();
  document.addEventListener('focusin', keepFocusInside);
  return closed;
}
