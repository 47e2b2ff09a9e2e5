// Verification checks and statistics of an assignment. They re-judge the
// assignment on their own terms and share no code with the scheduler, so that
// an error of the assignment is found here rather than repeated.
//
// Every function here throws std::runtime_error with a Korean message instead
// of giving a record when a teacher lacks `id` or `name`, a period lacks
// `id`, `date` or `name`, a setting it reads cannot be read as an integer,
// or check_label fails on the shape of the document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/document.h"

namespace gamdok {

// The verification record: `all_pass`, then `checks`, the eleven check
// records (`name`, `desc`, `pass`, `messages`) in their fixed order. The
// seats checked by checks 1 and 2 come from `config` (the document's config,
// an empty map when it has none) and `class_subjects` alone; a config value
// that cannot be read there counts as absent.
json generate_verify_data(const json& teachers, const json& periods, const json& assignments,
                          const json& class_subjects, const json& rules, const json& config);

// A failure of the verification that lies in one cell of the plan: a
// label that check_label refuses, the later of two adjacent duties that
// may not follow each other, the duty with which a run passes its limit.
struct CellProblem {
  std::string teacher_id;
  std::string period_id;
  std::string message;  // the check's message without the teacher's name
  bool operator==(const CellProblem&) const = default;
};

// The cell failures of the verification generate_verify_data gives, in the
// order of its teachers, for the teachers whose id is text. Throws as
// generate_verify_data does.
std::vector<CellProblem> cell_problems(const json& teachers, const json& periods, const json& assignments,
                                       const json& class_subjects, const json& rules, const json& config);

struct Statistics {
  json rows;                         // one statistics row per teacher, sorted
  std::vector<std::int64_t> counts;  // the totals above 0, in the order of `teachers`
};

// Counts every teacher's present labels by role class, all of them, also
// those of periods that are not in the period list. Rows hold `name`, `total`,
// `workload` and the ROLE_COL columns, sorted in descending order (stably) by
// workload then total, or by total then workload when `balanceStrategy` is
// present and not "FATIGUE".
Statistics build_stats(const json& teachers, const json& assignments, const json& rules);

// The validation record: `shortage` and `logs` as given, `avg` (1 decimal),
// `std_dev` (sample, 2 decimals), `max`, `min`, `stats` and the verification
// record under `verify`. Rounding goes to the nearest on the exact double
// value, halves to even. `avg` and `std_dev` are the integer 0 when there are
// too few counts for them.
json summarize(const json& teachers, const json& periods, const json& assignments, const json& class_subjects,
               const json& rules, const json& config, const json& logs, bool shortage = false);

// What turning the plan `before` into `after` breaks: the messages of the
// verification of `after`, in check order, that the verification of `before`
// does not give as often. Empty seats (check 1) are left out: a change leaves
// a seat empty only by the user's will. Throws as generate_verify_data does.
std::vector<std::string> new_problems(const json& teachers, const json& periods, const json& before,
                                      const json& after, const json& class_subjects, const json& rules,
                                      const json& config);

}  // namespace gamdok
