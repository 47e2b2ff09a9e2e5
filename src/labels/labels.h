// Assignment labels: the grammar of the one text that records a duty
// ("1-2(정)", "2학년(특수)(부)", "3학년(복2)") and the rule check of one label
// of one teacher in one period. Period order comes with it from the document.
//
// Wherever digits are spoken of, any Unicode decimal digit counts, with its
// digit value. No function here fails on any text, invalid UTF-8 included.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/document.h"
#include "document/periods.h"  // period order, which labels name periods by

namespace gamdok {

struct ParsedLabel {
  std::string area;  // the room or post: "1-2", "2학년(특수)", "3학년(복)"
  std::string mark;  // the role mark: "정", "부", "수업", "수", a post number, or ""
  bool operator==(const ParsedLabel&) const = default;
};

// One role class: what the program knows of it, in one place.
struct RoleClass {
  std::string_view mark;          // the role class as role_key gives it
  std::string_view column;        // its statistics column
  std::string_view weight_key;    // the rules key of its workload weight
  std::int64_t default_weight;    // the weight when the rules have none
  std::string_view heading;       // its column heading in the per-teacher sheet
};

// The six role classes, in statistics column order.
inline constexpr std::array<RoleClass, 6> ROLE_COL = {{
    {"정", "main", "fatigueMain", 5, "정"},
    {"부", "sub", "fatigueSub", 3, "부"},
    {"복도", "hall", "fatigueHall", 2, "복"},
    {"분리", "sep", "fatigueSep", 4, "분"},
    {"수업", "cls", "fatigueClass", 1, "수"},
    {"특수", "sp", "fatigueSp", 4, "특"},
}};

// Position in ROLE_COL of the role class `mark`; ROLE_COL.size() when it is
// none of them. Never fails.
constexpr std::size_t role_class_index(std::string_view mark) {
  std::size_t i = 0;
  while (i < ROLE_COL.size() && ROLE_COL[i].mark != mark) ++i;
  return i;
}

// Splits a label into area and role mark. Never fails.
ParsedLabel parse_label(std::string_view label);

// The role class of a label: one of the six of ROLE_COL, "정" when nothing
// else matches. Never fails.
std::string_view role_key(std::string_view label);

// --- Workload ---------------------------------------------------------------

// A count or a weight per role class, in ROLE_COL order.
using RoleCounts = std::array<std::int64_t, ROLE_COL.size()>;

// The weighted workload: the sum of count times weight over the role
// classes. Weights are any 64-bit integers a document may hold, so the
// arithmetic is checked: throws std::runtime_error (Korean) when the sum
// does not fit.
std::int64_t workload_of(const RoleCounts& counts, const RoleCounts& weights);

// One teacher's duties in a plan: how many, and their weighted workload.
struct DutyLoad {
  std::int64_t count = 0;
  std::int64_t workload = 0;
};

// The duties among `labels`, a teacher's map of period id to stored value
// (nullptr or anything but a map holds none), by the duty rule of
// duty_label, each weighed by its role class. Throws as workload_of does.
DutyLoad duty_load(const json* labels, const RoleCounts& weights);

// The run of digits at the very start of `text`, unchanged; "" when `text`
// does not begin with a digit. Never fails.
std::string grade_of(std::string_view text);

// --- Label rule check -----------------------------------------------------

struct Problem {
  std::string category;  // "권한", "결시", "담임" or "교과"
  std::string message;
  bool operator==(const Problem&) const = default;
};

// The problems of giving `label` to `teacher` in period `period_id`, in test
// order, at most one per test; empty when the label is acceptable. Callers
// never pass "" or "-". Throws std::runtime_error when `absences`,
// an absence record, `class_subjects` or its entry for the period, or `rules`
// is not a map.
std::vector<Problem> check_label(const json& teacher, std::string_view period_id, std::string_view label,
                                 const json& class_subjects, const json& rules);

}  // namespace gamdok
