/*
 * Turns optional exam texts, period clock times and date text into checked values. The parsers
 * answer nullopt for text they cannot read, and read_period_times turns that into an exception
 * worded with the period's name. Clock times and dates share one strict digit check, so signs,
 * spaces and stray characters are refused alike.
 */
#include "document/exam_details.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace gamdok {

namespace {

std::optional<unsigned> ascii_number(std::string_view text, std::size_t min_digits, std::size_t max_digits) {
  // The upper bound also protects the conversion below: callers ask for at most four digits, so
  // from_chars cannot overflow and its result goes unchecked. The lower bound rejects empty text,
  // which all_of would accept.
  if (text.size() < min_digits || text.size() > max_digits) return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  unsigned value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::string optional_text(const json& record, std::string_view key, const std::string& what) {
  const json* value = find(record, key);
  if (value == nullptr || value->is_null()) return "";
  if (!value->is_string()) throw std::runtime_error(what + "은(는) 텍스트여야 합니다.");
  return value->get<std::string>();
}

std::optional<ClockTime> read_clock(std::string_view text) {
  // Splits at the first colon, so "09:00:30" leaves "00:30" as the minute and fails the two-digit
  // check.
  std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  auto hour = ascii_number(text.substr(0, colon), 1, 2);
  auto minute = ascii_number(text.substr(colon + 1), 2, 2);
  if (!hour || !minute || *hour > 23 || *minute > 59) return std::nullopt;
  return ClockTime{static_cast<int>(*hour), static_cast<int>(*minute)};
}

}  // namespace

ExamDetails read_exam_details(const json& app_data) {
  const json& exam = map_or_empty(app_data, "exam");
  return {optional_text(exam, "title", "시험 이름(exam.title)"), optional_text(exam, "school", "학교 이름(exam.school)")};
}

std::optional<PeriodTimes> read_period_times(const json& period) {
  const std::string* name = find_text(period, "name");
  const std::string what = "교시 '" + (name != nullptr ? *name : std::string()) + "'의 ";
  const std::string start = optional_text(period, "start", what + "시작 시각");
  const std::string end = optional_text(period, "end", what + "종료 시각");
  if (start.empty() && end.empty()) return std::nullopt;
  if (start.empty() || end.empty()) throw std::runtime_error(what + "시작 시각과 종료 시각을 함께 적어야 합니다.");
  std::optional<ClockTime> from = read_clock(start);
  std::optional<ClockTime> to = read_clock(end);
  if (!from || !to) {
    // Quotes the start whenever it is unreadable, even if the end is too.
    throw std::runtime_error(what + "시각 '" + (from ? end : start) + "'을(를) 읽을 수 없습니다. 09:00처럼 적어야 합니다.");
  }
  // Hours compare before minutes. Equal times are refused, and so is a period running past
  // midnight, such as 23:30 to 00:20.
  if (*to <= *from) throw std::runtime_error(what + "종료 시각이 시작 시각보다 늦어야 합니다.");
  return PeriodTimes{*from, *to};
}

std::optional<std::chrono::year_month_day> read_date(std::string_view text) {
  std::size_t first = text.find('-');
  std::size_t second = first == std::string_view::npos ? first : text.find('-', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  auto year = ascii_number(text.substr(0, first), 4, 4);
  auto month = ascii_number(text.substr(first + 1, second - first - 1), 1, 2);
  auto day = ascii_number(text.substr(second + 1), 1, 2);
  // year_month_day accepts year 0, so it is excluded here.
  if (!year || !month || !day || *year == 0) return std::nullopt;
  std::chrono::year_month_day date{std::chrono::year(static_cast<int>(*year)), std::chrono::month(*month),
                                   std::chrono::day(*day)};
  // ok() knows month lengths and leap years: 2028-02-29 passes, 2026-02-29 gives nullopt.
  return date.ok() ? std::optional(date) : std::nullopt;
}

}  // namespace gamdok
