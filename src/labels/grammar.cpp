#include "labels/labels.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace gamdok {

namespace {

// Marks that parse_label takes as the role rather than as part of the area.
constexpr std::array<std::string_view, 4> ROLE_ONLY = {"정", "부", "수업", "수"};

bool is_role_only(std::string_view text) {
  return std::find(ROLE_ONLY.begin(), ROLE_ONLY.end(), text) != ROLE_ONLY.end();
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Returns the end of the run of decimal digits that starts at `i` (`i` when
// there is none). Invalid UTF-8 ends a run.
std::size_t skip_digits(std::string_view text, std::size_t i) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  auto at = static_cast<int32_t>(i);
  while (at < length) {
    int32_t next = at;
    UChar32 c;
    U8_NEXT(bytes, next, length, c);
    if (c < 0 || !u_isdigit(c)) break;
    at = next;
  }
  return static_cast<std::size_t>(at);
}

std::string without_closing(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ')') out += c;
  }
  return out;
}

// Matches ^(\d+학년\(복도?)(\d*)\)$ without a regex engine: digits,
// "학년(복", an optional "도", digits, and a ")" that ends the label. On a match sets the area (everything up to "복" or
// "복도", then ")") and the post number.
bool match_hallway(std::string_view label, ParsedLabel& parsed) {
  std::size_t i = skip_digits(label, 0);
  if (i == 0) return false;
  constexpr std::string_view OPENING = "학년(복";
  if (label.substr(i, OPENING.size()) != OPENING) return false;
  i += OPENING.size();
  if (label.substr(i, 3) == "도") i += 3;
  std::size_t group_end = i;
  std::size_t digits_end = skip_digits(label, i);
  if (label.substr(digits_end) != ")") return false;
  parsed.area = std::string(label.substr(0, group_end)) + ")";
  parsed.mark = std::string(label.substr(group_end, digits_end - group_end));
  return true;
}

}  // namespace

ParsedLabel parse_label(std::string_view label) {
  ParsedLabel parsed;
  if (match_hallway(label, parsed)) return parsed;

  std::size_t first = label.find('(');
  if (first == std::string_view::npos) return {std::string(label), ""};

  std::size_t last = label.rfind('(');
  std::string last_part = without_closing(label.substr(last + 1));
  if (is_role_only(last_part)) return {std::string(label.substr(0, last)), last_part};

  std::size_t next = label.find('(', first + 1);
  std::string first_part = without_closing(label.substr(first + 1, next == std::string_view::npos ? next : next - first - 1));
  if (is_role_only(first_part)) return {std::string(label.substr(0, first)), first_part};

  return {std::string(label), ""};
}

std::string_view role_key(std::string_view label) {
  if (contains(label, "(수업)")) return "수업";
  if (contains(label, "(정)")) return "정";
  if (contains(label, "(부)")) return "부";
  if (contains(label, "복")) return "복도";
  if (contains(label, "분리")) return "분리";
  if (contains(label, "특수")) return "특수";
  return "정";
}

std::string grade_of(std::string_view text) { return std::string(text.substr(0, skip_digits(text, 0))); }

std::int64_t period_num(std::string_view name) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
  const auto length = static_cast<int32_t>(name.size());
  int32_t at = 0;
  bool found = false;
  std::int64_t value = 0;
  while (at < length) {
    UChar32 c;
    U8_NEXT(bytes, at, length, c);
    bool digit = c >= 0 && u_isdigit(c);
    if (found && !digit) break;
    if (!digit) continue;
    found = true;
    constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    std::int64_t d = u_charDigitValue(c);
    value = value > (MAX - d) / 10 ? MAX : value * 10 + d;
  }
  return found ? value : 99;
}

json sort_periods(const json& periods) {
  if (!periods.is_array()) throw std::runtime_error("교시 목록(periods)이 목록이 아닙니다.");
  struct Key {
    const std::string* date;
    std::int64_t number;
    std::size_t index;
  };
  std::vector<Key> keys;
  keys.reserve(periods.size());
  for (std::size_t i = 0; i < periods.size(); ++i) {
    const std::string* date = find_text(periods[i], "date");
    const std::string* name = find_text(periods[i], "name");
    if (date == nullptr || name == nullptr) {
      throw std::runtime_error("교시 정보에 날짜(date)와 이름(name)이 있어야 합니다.");
    }
    keys.push_back({date, period_num(*name), i});
  }
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    int by_date = a.date->compare(*b.date);
    return by_date != 0 ? by_date < 0 : a.number < b.number;
  });
  json sorted = json::array();
  for (const Key& key : keys) sorted.push_back(periods[key.index]);
  return sorted;
}

}  // namespace gamdok
