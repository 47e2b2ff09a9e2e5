/*
 * Puts period records in order by decoding a number from each name, sorting pointers to the
 * records, then numbering the days in one pass over the sorted list. The json is copied only by
 * sort_periods, once the order is settled.
 */
#include "document/periods.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace gamdok {

std::int64_t period_num(std::string_view name) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
  const auto length = static_cast<int32_t>(name.size());
  int32_t at = 0;
  bool found = false;
  std::int64_t value = 0;
  while (at < length) {
    UChar32 c;
    U8_NEXT(bytes, at, length, c);
    // U8_NEXT yields a negative value for malformed bytes and moves past them, so they count as
    // non-digits and can end a run.
    bool digit = c >= 0 && u_isdigit(c);
    if (found && !digit) break;
    if (!digit) continue;
    found = true;
    constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    std::int64_t d = u_charDigitValue(c);
    // Tests for overflow before multiplying. Once at MAX, the value stays there for the rest of
    // the run.
    value = value > (MAX - d) / 10 ? MAX : value * 10 + d;
  }
  return found ? value : 99;
}

std::vector<OrderedPeriod> periods_in_order(const json& periods) {
  if (!periods.is_array()) throw std::runtime_error("교시 목록(periods)이 목록이 아닙니다.");
  std::vector<OrderedPeriod> ordered;
  ordered.reserve(periods.size());
  for (const json& record : periods) {
    const std::string* date = find_text(record, "date");
    const std::string* name = find_text(record, "name");
    if (date == nullptr || name == nullptr) {
      throw std::runtime_error("교시 정보에 날짜(date)와 이름(name)이 있어야 합니다.");
    }
    ordered.push_back({&record, date, name, period_num(*name), 0});
  }
  // Dates compare as text, so "2026-10-01" comes before "2026-9-30".
  std::stable_sort(ordered.begin(), ordered.end(), [](const OrderedPeriod& a, const OrderedPeriod& b) {
    int by_date = a.date->compare(*b.date);
    return by_date != 0 ? by_date < 0 : a.number < b.number;
  });
  // Relies on equal dates being adjacent after the sort: dates A, A, B get days 0, 0, 1.
  for (std::size_t i = 1; i < ordered.size(); ++i) {
    ordered[i].day = ordered[i - 1].day + (*ordered[i].date != *ordered[i - 1].date ? 1 : 0);
  }
  return ordered;
}

json sort_periods(const json& periods) {
  json sorted = json::array();
  for (const OrderedPeriod& period : periods_in_order(periods)) sorted.push_back(*period.record);
  return sorted;
}

}  // namespace gamdok
