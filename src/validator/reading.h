// How the statistics and the verification read the document: the roster,
// each teacher checked once and paired with the teacher's labels, and the
// integer settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"

namespace gamdok::validator {

struct RosterTeacher {
  const json* record;  // the entry of `teachers`
  std::string name;    // the name as messages show it
  const json* labels;  // the teacher's map in `assignments`; nullptr when there is none
};

// The teachers in list order. Ids match only text keys of `assignments`, so a
// teacher whose id is no text has no labels. Throws std::runtime_error when
// `teachers` is no list, `assignments` no map, a teacher lacks `id` or `name`
// (null counts as lacking), or a teacher's labels are no map.
std::vector<RosterTeacher> read_roster(const json& teachers, const json& assignments);

// The label when `value` records a duty; nullopt for "-" and for a value that
// is not set ("", null, false, 0), which record none. Throws
// std::runtime_error for any other value that is no text.
std::optional<std::string_view> present_label(const json& value);

// Calls visit(period_id, label) for each duty of `teacher`, in the order of
// the teacher's map, including periods that are not in the period list.
template <typename Visit>
void for_each_duty(const RosterTeacher& teacher, Visit&& visit) {
  if (teacher.labels == nullptr) return;
  for (auto it = teacher.labels->begin(); it != teacher.labels->end(); ++it) {
    if (auto label = present_label(it.value())) visit(std::string_view(it.key()), *label);
  }
}

// The member `key` of `record` by integer reading, `fallback` when absent.
// Throws std::runtime_error naming the key when integer reading refuses the
// value (null included).
std::int64_t read_setting(const json& record, std::string_view key, std::int64_t fallback);

}  // namespace gamdok::validator
