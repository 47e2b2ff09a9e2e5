// The period order and the day headings, copies of the program's rules:
// period_num and periods_in_order of src/document/periods.h, and the day
// heading of the result workbook (src/excel/result_workbook.cpp).

import { isMap, listOf } from '../document_model.js';

// The period's number within its day: the first run of digits, 99 without.
export function periodNumber(name) {
  const digits = String(name ?? '').match(/\d+/);
  return digits ? Number.parseInt(digits[0], 10) : 99;
}

// Texts in code-unit order, as the program orders dates (and without the
// start-up cost of a locale's collation).
const compareText = (a, b) => (a < b ? -1 : a > b ? 1 : 0);

// Periods by date text, then by period number; stable.
export function sortedPeriods(doc) {
  return listOf(doc, 'periods')
    .filter(isMap)
    .map((period, index) => ({ period, index }))
    .sort(
      (a, b) =>
        compareText(String(a.period.date), String(b.period.date)) ||
        periodNumber(a.period.name) - periodNumber(b.period.name) ||
        a.index - b.index,
    )
    .map(({ period }) => period);
}

const WEEKDAYS = ['일', '월', '화', '수', '목', '금', '토'];

// "3월 4일(화)" for "2025-03-04", as the result workbook heads a day; a text
// that is no date is shown as it is.
export function dateHeading(date) {
  const parts = /^(\d{4})-(\d{1,2})-(\d{1,2})$/.exec(String(date));
  if (!parts) return String(date);
  const [year, month, day] = parts.slice(1).map(Number);
  const weekday = new Date(Date.UTC(year, month - 1, day)).getUTCDay();
  return `${month}월 ${day}일(${WEEKDAYS[weekday]})`;
}

// The periods in period order, cut into days: [{ date, periods }].
export function periodDays(doc) {
  const days = [];
  for (const period of sortedPeriods(doc)) {
    if (days.at(-1)?.date !== period.date) days.push({ date: period.date, periods: [] });
    days.at(-1).periods.push(period);
  }
  return days;
}
