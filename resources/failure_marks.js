// What the failing checks of the validation name: every message begins with
// "[teacher name]", "[date period]" or "[date]" in brackets.

import { isMap, listOf, mapOf } from './document_model.js';

const NAMED = /^\[([^\]]*)\]/;

// The bracketed names of the failing checks' messages, as a Set of texts.
export function failureNames(doc) {
  const names = new Set();
  for (const check of listOf(mapOf(mapOf(doc, 'validation'), 'verify'), 'checks').filter(isMap)) {
    if (check.pass !== false) continue;
    for (const message of listOf(check, 'messages')) {
      const named = NAMED.exec(String(message));
      if (named) names.add(named[1]);
    }
  }
  return names;
}

// The bracketed name of one message, or "".
export const nameOfMessage = (message) => NAMED.exec(String(message))?.[1] ?? '';
