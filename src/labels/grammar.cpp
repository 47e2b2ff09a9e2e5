#include "labels/labels.h"

#include <algorithm>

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

}  // namespace gamdok
