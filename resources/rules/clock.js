// Clock times of a period ("09:00"), read as the program reads a period's
// `start` and `end` (read_period_times of src/document/exam_details.h):
// "H:MM" or "HH:MM" from 00:00 to 23:59, both or neither, the end after the
// start.

const CLOCK = /^(\d{1,2}):(\d{2})$/;

// The minutes after midnight of a clock text, or NaN when it is none.
export function clockMinutes(text) {
  const parts = CLOCK.exec(String(text ?? '').trim());
  if (!parts) return Number.NaN;
  const [hour, minute] = [Number(parts[1]), Number(parts[2])];
  return hour < 24 && minute < 60 ? hour * 60 + minute : Number.NaN;
}

// "9:05" as "09:05"; '' for a text that is no clock time.
export function clockText(text) {
  const minutes = clockMinutes(text);
  if (Number.isNaN(minutes)) return '';
  const pad = (n) => String(n).padStart(2, '0');
  return `${pad(Math.floor(minutes / 60))}:${pad(minutes % 60)}`;
}

const given = (value) => value !== undefined && value !== null && value !== '';

// What is wrong with the period's times, '' when nothing is (both given
// and in order, or neither given).
export function periodTimesProblem(period) {
  const { start, end } = period;
  if (!given(start) && !given(end)) return '';
  if (!given(start) || !given(end)) return '시작과 끝 시각을 함께 입력하세요.';
  if (Number.isNaN(clockMinutes(start)) || Number.isNaN(clockMinutes(end))) return '시각을 HH:MM 형식으로 입력하세요.';
  if (clockMinutes(end) <= clockMinutes(start)) return '끝 시각이 시작 시각보다 늦어야 합니다.';
  return '';
}

// "09:00~09:50", or '' when the period has no usable times.
export function periodTimeText(period) {
  const { start, end } = period;
  if (!given(start) || periodTimesProblem(period)) return '';
  return `${clockText(start)}~${clockText(end)}`;
}
