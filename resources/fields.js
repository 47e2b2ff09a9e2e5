// What an input field may hold. A field names its rule in data-check; read()
// gives { ok, value } with the value as the document stores it.

import { isDateText } from './document_model.js';
import { normalizeHomeroom } from './rules/homeroom.js';
import { clockText } from './rules/clock.js';

const wholeNumber = (text, max) => {
  const trimmed = text.trim();
  if (!/^\d+$/.test(trimmed)) return { ok: false };
  const value = Number.parseInt(trimmed, 10);
  return value <= max ? { ok: true, value } : { ok: false };
};

// The largest teacher's limit the form takes; the program's own "no limit"
// is an empty field, never a number.
const MAX_PERIODS_INPUT = 99;

const RULES = {
  count: (text) => wholeNumber(text, 99),
  weight: (text) => wholeNumber(text, 100),
  grade: (text) => {
    const read = wholeNumber(text, 12);
    return read.ok && read.value > 0 ? read : { ok: false };
  },
  // Empty is no limit, stored as no key at all.
  maxPeriods: (text) => (text.trim() === '' ? { ok: true, value: undefined } : wholeNumber(text, MAX_PERIODS_INPUT)),
  // A year outside this century is a slip of the keyboard.
  date: (text) => (isDateText(text) && text >= '2000' && text < '2100' ? { ok: true, value: text } : { ok: false }),
  name: (text) => (text.trim() ? { ok: true, value: text.trim() } : { ok: false }),
  text: (text) => ({ ok: true, value: text.trim() }),
  homeroom: (text) => ({ ok: true, value: normalizeHomeroom(text.trim()) }),
  // Empty is no time, stored as no key at all.
  clock: (text) => (text.trim() === '' ? { ok: true, value: undefined } : clockText(text) ? { ok: true, value: clockText(text) } : { ok: false }),
};

// What a marked field tells on hovering.
const HINTS = {
  count: '0부터 99까지의 정수를 입력하세요.',
  weight: '0부터 100까지의 정수를 입력하세요.',
  grade: '1부터 12까지의 학년 번호를 입력하세요.',
  maxPeriods: '비워 두면 제한이 없습니다. 제한하려면 0 이상의 정수를 입력하세요.',
  date: '날짜를 YYYY-MM-DD 형식으로 입력하세요.',
  name: '비워 둘 수 없습니다.',
  clock: '시각을 HH:MM 형식으로 입력하세요 (예: 09:00). 비워 두면 시각 없이 인쇄합니다.',
};

export function readField(field) {
  return RULES[field.dataset.check](field.value);
}

// Marks the field as invalid with the reason, or clears the mark.
export function showInvalid(field, reason) {
  field.classList.toggle('field--invalid', Boolean(reason));
  field.setAttribute('aria-invalid', String(Boolean(reason)));
  field.title = reason;
}

// Marks the field when its text is not valid and says whether it is.
export function markField(field) {
  const { ok } = readField(field);
  showInvalid(field, ok ? '' : HINTS[field.dataset.check]);
  return ok;
}
