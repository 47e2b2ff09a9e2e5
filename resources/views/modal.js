// Shows a <dialog> as a modal one: a cover under it takes the pointer, the
// focus stays inside it, Escape closes it, and the focus goes back where it
// was when it closes.
//
// The platform's own modal mode (showModal) makes the rest of the page
// inert, and entering and leaving that state restyles and repaints every
// element of the page: on a school's result grid some 60 ms each time, paid
// by every manual change. A dialog shown plainly over a cover costs only
// itself.

import { $ } from '../dom.js';

const FOCUSABLE = 'button:not(:disabled), input:not(:disabled), select:not(:disabled), summary, [tabindex]';

let cover;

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
  const before = document.activeElement;
  dialog.setAttribute('aria-modal', 'true');
  const onKey = (event) => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    dialog.close();
  };
  dialog.addEventListener('keydown', onKey);
  dialog.addEventListener(
    'close',
    () => {
      dialog.removeEventListener('keydown', onKey);
      dialog.removeAttribute('aria-modal');
      const stillOpen = openDialogs().length > 0;
      cover.hidden = !stillOpen;
      if (!stillOpen) document.removeEventListener('focusin', keepFocusInside);
      if (before?.isConnected) before.focus();
    },
    { once: true },
  );
  cover.hidden = false;
  dialog.show();
  document.addEventListener('focusin', keepFocusInside);
}
