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
    if (!waitsForLeaving(event.target)) report(event.target);
  });
  // Moving between the parts of a date field is a focusout of the field too,
  // with the field itself as the element the focus goes to.
  root.addEventListener('focusout', (event) => {
    if (waitsForLeaving(event.target) && event.relatedTarget !== event.target) report(event.target);
  });
  root.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && waitsForLeaving(event.target)) report(event.target);
  });

  function report(field) {
    if (!field.dataset?.edit) return;
    if (waitsForLeaving(field) && field.value === field.dataset.from) return;
    const { ok, value } = read(field);
    if (!ok) return;
    const { edit: type, check, focus, number, ...args } = field.dataset;
    const edit = { type, ...args, value };
    const reason = refuse(edit);
    if (reason) return showInvalid(field, reason);
    if (waitsForLeaving(field)) field.dataset.from = value;
    // The field shows the text as stored ("1학년 3반" as "1-3"), also when
    // the row it is in is kept because the stored text did not change.
    if (field.type === 'text' && typeof value === 'string') field.value = value;
    handler(edit);
  }
}

// A date field reports a change at every keystroke that leaves a whole date
// ("0002-07-01" while the year is typed), and a change drawn at once would
// take the field away under the typing: its edit waits until the field is
// left or Enter is pressed, and is made only when the date differs from the
// one drawn (data-from). Its change events are not used at all: Chromium
// fires them with the focus seemingly gone while the typing goes on.
const waitsForLeaving = (field) => field instanceof HTMLInputElement && field.type === 'date';

// handler({ type, ...arguments }) for a click on a button with data-intent.
export function bindIntents(root, handler) {
  root.addEventListener('click', (event) => {
    const target = event.target.closest('[data-intent]');
    if (!target || !root.contains(target)) return;
    const { intent: type, focus, ...args } = target.dataset;
    handler({ type, ...args });
  });
}
