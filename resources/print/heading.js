// The heading line every printout starts with: the exam's title, what the
// sheet is, and the school.

import { el } from '../dom.js';
import { examDetails } from './print_data.js';

// The heading's text: "2026학년도 1학기 기말고사 감독 시간표".
export function sheetTitle(doc, sheetName) {
  return [examDetails(doc).title, sheetName].filter(Boolean).join(' ');
}

export function heading(doc, sheetName, extra = '') {
  const line = el('div', 'print-heading');
  line.append(el('span', 'print-heading__title', sheetTitle(doc, sheetName)));
  if (extra) line.append(el('span', 'print-heading__extra', extra));
  line.append(el('span', 'print-heading__school', examDetails(doc).school));
  return line;
}
