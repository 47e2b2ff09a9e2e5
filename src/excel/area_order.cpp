/*
 * Builds the sort keys for areas and cell entries. An area is cut once into text and digit runs,
 * which are then compared pairwise; an entry is reduced to a priority number, with its text
 * breaking ties.
 */
#include "excel/area_order.h"

#include <algorithm>
#include <limits>

#include "excel/unicode_text.h"

namespace gamdok::excel {

namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string without_leading_zeros(std::string digits) {
  // Stops before the last digit, so "007" becomes "7" and "000" stays "0".
  std::size_t zeros = 0;
  while (zeros + 1 < digits.size() && digits[zeros] == '0') ++zeros;
  return digits.substr(zeros);
}

bool less_by_value(const std::string& a, const std::string& b) {
  // With leading zeros gone, the longer number is the larger, and equal lengths compare correctly
  // as text. Numbers of any length work without conversion.
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// Saturates instead of overflowing: a number this large sorts last anyway.
std::int64_t value_of(std::string_view digits) {
  // Leaves room for one more multiplication by ten plus a digit, and for the 10 that
  // entry_priority adds.
  constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max() / 10 - 10;
  std::int64_t value = 0;
  for (char d : ascii_digits(digits)) {
    value = value * 10 + (d - '0');
    if (value > MAX) return MAX;
  }
  return value;
}

}  // namespace

NaturalKey::NaturalKey(std::string_view area) {
  std::size_t text_start = 0;
  for (std::size_t at = 0; at < area.size();) {
    std::size_t end = digits_end(area, at);
    if (end == at) {
      ++at;  // byte steps are safe: a continuation byte never starts a digit
      continue;
    }
    // The text run is stored even when empty, which keeps digits at odd positions: "1-10" becomes
    // "", "1", "-", "10", "".
    runs_.push_back(lower_case(area.substr(text_start, at - text_start)));
    runs_.push_back(without_leading_zeros(ascii_digits(area.substr(at, end - at))));
    text_start = at = end;
  }
  runs_.push_back(lower_case(area.substr(text_start)));
}

bool NaturalKey::operator<(const NaturalKey& other) const {
  std::size_t common = std::min(runs_.size(), other.runs_.size());
  for (std::size_t i = 0; i < common; ++i) {
    const std::string& a = runs_[i];
    const std::string& b = other.runs_[i];
    if (a == b) continue;
    return i % 2 == 1 ? less_by_value(a, b) : a < b;
  }
  return runs_.size() < other.runs_.size();
}

std::int64_t entry_priority(std::string_view entry) {
  // Role marks win over a number wherever they stand: "(2)(정)" gives 1.
  if (contains(entry, "(정)")) return 1;
  if (contains(entry, "(부)")) return 2;
  if (contains(entry, "(수업)") || contains(entry, "(수)")) return 3;
  // Tries each opening parenthesis until one encloses digits alone, so "(a)(3)" gives 13.
  for (std::size_t open = entry.find('('); open != std::string_view::npos; open = entry.find('(', open + 1)) {
    std::size_t end = digits_end(entry, open + 1);
    if (end > open + 1 && end < entry.size() && entry[end] == ')')
      return 10 + value_of(entry.substr(open + 1, end - open - 1));
  }
  return 99;
}

void sort_entries(std::vector<std::string>& entries) {
  std::vector<std::pair<std::int64_t, std::string>> keyed;
  keyed.reserve(entries.size());
  for (std::string& entry : entries) keyed.emplace_back(entry_priority(entry), std::move(entry));
  // Pairs compare by priority, then text; entries that tie on both are identical, so stability
  // does not matter.
  std::sort(keyed.begin(), keyed.end());
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = std::move(keyed[i].second);
}

}  // namespace gamdok::excel
