// The two phases of an optimization: construction fills every seat it can,
// period by period, by bipartite matching; local search then only improves.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "optimizer/plan.h"

namespace gamdok::optimizing {

// Fills the plan's empty, unpinned seats period by period. Within a period
// it finds a largest set of seat-teacher pairs by augmenting paths, so a
// period whose seats can all be filled, given the other periods, is filled.
// Teachers with less work are tried first; `random` breaks ties.
void construct(Plan& plan, std::mt19937_64& random);

struct Progress {
  std::uint64_t steps = 0;
  double seconds = 0;
  Score best;
};

struct Limits {
  double seconds = 1.0;                      // time budget
  std::uint64_t steps = UINT64_MAX;          // step budget
  std::uint64_t idle_steps = UINT64_MAX;     // stop after this many steps without a better score
  Score good_enough;                         // stop on reaching this score or better
  std::function<void(const Progress&)> progress;  // called on every better score and now and then
  const std::atomic<bool>* stop = nullptr;   // checked now and then
};

// Improves the plan by local search (change one seat, swap two seats of a
// period, swap seats across periods, move a teacher into an empty seat and
// refill the seat left behind), accepting a step that is no worse than the
// rank of some recent step (late acceptance). Pinned seats never change and
// no step breaks a rule that Plan::fits judges. Leaves the plan at the best
// score found and returns the number of steps taken. Given the same plan,
// seed state and a step budget reached before the time budget, the result is
// the same.
std::uint64_t improve(Plan& plan, const Limits& limits, std::mt19937_64& random);

}  // namespace gamdok::optimizing
