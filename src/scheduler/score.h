// The sort score that orders the candidates of a slot. Internal to the
// scheduler.
#pragma once

#include <cstdint>

#include "document/document.h"
#include "scheduler/run_state.h"
#include "scheduler/slot_plan.h"

namespace gamdok::scheduler {

struct Scoring {
  RoleCounts weights;  // workload weight per role class, in ROLE_COL order
  bool by_fatigue;     // balanceStrategy "FATIGUE": balance weighted workload, not counts
};

// Reads the weights of ROLE_COL in the order fatigueMain, fatigueSub,
// fatigueClass, fatigueHall, fatigueSep, fatigueSp, then balanceStrategy
// (default "FATIGUE"). Throws std::runtime_error naming the weight that
// integer reading refuses.
Scoring read_scoring(const json& rules);

// The weighted sum of `counts`, as a real number so that absurd weights
// cannot overflow.
double compute_workload(const RoleCounts& counts, const Scoring& scoring);

// The score without its random addend: the count of the slot's role class
// per available period weighs 100000, the workload (or, by strategy, the
// count of slots) per available period 1000 and the day's slots 10. Reads
// the state's workload, which the caller keeps up to date.
double base_score(const TeacherState& state, SlotRole role, const Scoring& scoring);

}  // namespace gamdok::scheduler
