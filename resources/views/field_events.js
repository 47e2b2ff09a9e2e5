// The delegated listeners of a view's form fields and buttons. A field that
// edits the document carries data-edit (the edit's name) and the edit's
// other arguments as data-* attributes; a button carries data-intent. A field
// with data-check is marked while its text is invalid and an invalid text is
// never handed on.

import { markField, readField, showInvalid } from '../fields.js';

function read(field) {
  if (field.type === 'checkbox') return { ok: true, value: field.checked };
  if (field.dataset.check) return markField(field) ? readField(field) : { ok: false };
  if ('number' in field.dataset) return { ok: true, value: Number(field.value) };
  return { ok: true, value: field.value };
}

// handler({ type, ...arguments, value }) for every accepted change.
// refuse(edit) may turn down a valid text for a reason only the view knows
// (a date that is already taken): it returns the reason, and the field is
// marked with it.
export function bindFieldEdits(root, handler, refuse = () => '') {
  root.addEventListener('input', (event) => {
    if (event.target.dataset?.check) markField(event.target);
  });
  root.addEventListener('change', (event) => {
    const field = event.target;
    if (!field.dataset?.edit) return;
    const { ok, value } = read(field);
    if (!ok) return;
    const { edit: type, check, focus, number, ...args } = field.dataset;
    const edit = { type, ...args, value };
    const reason = refuse(edit);
    if (reason) return showInvalid(field, reason);
    handler(edit);
  });
}

// handler({ type, ...arguments }) for a click on a button with data-intent.
export function bindIntents(root, handler) {
  root.addEventListener('click', (event) => {
    const target = event.target.closest('[data-intent]');
    if (!target || !root.contains(target)) return;
    const { intent: type, focus, ...args } = target.dataset;
    handler({ type, ...args });
  });
}
