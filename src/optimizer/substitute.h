// Substitution: a plan stands, and some of its teachers may no longer hold
// some of their seats (an absence marked after the plan was made). Covers
// those seats while changing as few other seats as it can, breaking no
// absolute rule and keeping every pin.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/document.h"

namespace gamdok {

struct SubstituteOptions {
  double seconds = 1.0;              // budget of the chains and of the optimizer after them
  std::uint64_t seed = 1;
  std::uint64_t steps = UINT64_MAX;  // the optimizer's step budget
};

struct Substitution {
  json assignments;  // the proposed plan, as optimize gives it
  // Seats of the plan whose teacher may no longer hold them, and how many
  // of those found nobody.
  std::int64_t vacated = 0;
  std::int64_t uncovered = 0;
  // Seats besides the vacated ones whose teacher changed.
  std::int64_t extra_changes = 0;
  // How the seats were covered: "none" (nothing was vacated), "direct"
  // (free teachers only), "chain" (moves of at most two other seats),
  // "optimizer".
  std::string method;
  json empty_seats;  // the reports of explain.h for the vacated seats left empty
};

// Proposes a cover for the seats of `app_data`'s assignments whose teacher
// the document's absences (or any other absolute rule) now keep off them.
// Tries, seat by seat, a free teacher; then a chain of one, then two, moves
// of other teachers whose left seat is covered in turn; and, for what is
// still empty, the optimizer from the document's plan, stopping at the first
// plan without empty seats. Among equal covers the teacher with fewer
// verification messages, then the lower workload, then fewer duties, then
// the roster's order comes first. A pin on a cell its teacher is absent from
// is dropped. Throws std::runtime_error (Korean) as optimize does.
Substitution substitute(const json& app_data, const SubstituteOptions& options);

// `app_data` with the teacher `teacher_id` absent ("ALL") in `period_ids`,
// or, when that list is empty, in every period where the teacher holds a
// duty. Throws std::runtime_error (Korean) for an unknown teacher or
// period.
json with_absence(json app_data, const std::string& teacher_id, const std::vector<std::string>& period_ids);

}  // namespace gamdok
