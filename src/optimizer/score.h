// The score of a plan: levels compared in order, so that no amount of a
// lower level outweighs one unit of a higher one.
#pragma once

#include <compare>
#include <cstdint>

namespace gamdok::optimizing {

struct Score {
  std::int64_t empty = 0;     // seats without a teacher
  std::int64_t messages = 0;  // verification messages the plan's own seats cause
  std::int64_t peak = 0;      // largest workload (or count, by balanceStrategy) of an active teacher
  std::int64_t spread = 0;    // largest minus smallest count of duties of active teachers
  std::int64_t changed = 0;   // seats of the starting plan whose teacher changed
  auto operator<=>(const Score&) const = default;
};

// The score with tie-breakers that only guide the search: fewer teachers at
// the peak, then a more even spread of workloads and of counts (sums of
// squares).
struct Rank {
  Score score;
  std::int64_t crowd = 0;
  std::int64_t basis_squares = 0;
  std::int64_t count_squares = 0;
  auto operator<=>(const Rank&) const = default;
};

}  // namespace gamdok::optimizing
