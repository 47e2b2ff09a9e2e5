// A plan under construction or search: who holds each seat, with the
// counters that give its score after every change in O(1) amortised time
// (per teacher: seats, workload, seats per day; per day: how many teachers
// hold how many seats).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "optimizer/model.h"
#include "optimizer/score.h"

namespace gamdok::optimizing {

// A cell held by a pinned label that names no seat of its period.
inline constexpr std::size_t FOREIGN = NONE - 1;
// A pinned empty cell: the teacher takes nothing in that period.
inline constexpr std::size_t BLOCKED = NONE - 2;

// Whether a value of Plan::seat_of is a seat of the model.
inline bool is_seat(std::size_t held) { return held < BLOCKED; }

// How many members hold each value, with the smallest and largest value.
class Tally {
 public:
  void add(std::int64_t value) { ++counts_[value]; }
  void remove(std::int64_t value);
  bool empty() const { return counts_.empty(); }
  std::int64_t min() const { return counts_.begin()->first; }
  std::int64_t max() const { return counts_.rbegin()->first; }
  std::int64_t at_max() const { return counts_.rbegin()->second; }

 private:
  std::map<std::int64_t, std::int64_t> counts_;
};

class Plan {
 public:
  // An empty plan of `model`, which must outlive it.
  explicit Plan(const Model& model);

  std::size_t holder(std::size_t seat) const { return holder_[seat]; }
  // The seat the teacher holds in the period, NONE, FOREIGN or BLOCKED.
  std::size_t seat_of(std::size_t teacher, std::size_t period) const { return seat_of_[cell(teacher, period)]; }
  bool pinned(std::size_t seat) const { return pinned_[seat]; }
  // The teacher's balance figures, earlier exams' carried totals included:
  // workload or count by balanceStrategy, and the count of duties.
  std::int64_t basis(std::size_t teacher) const { return basis_[teacher]; }
  std::int64_t total(std::size_t teacher) const { return total_[teacher]; }
  // The teacher's duties in this exam, which the limit counts.
  std::int64_t duties(std::size_t teacher) const { return total_[teacher] - model_.teachers[teacher].carried_count; }

  // Every rule that the plan must never break, but the one seat per period:
  // the static rules of the model, the teacher's limit, and the adjacency
  // switches against the teacher's seats in the neighbouring periods.
  bool fits(std::size_t teacher, std::size_t seat) const;
  bool can_take(std::size_t teacher, std::size_t seat) const {
    return seat_of(teacher, model_.seats[seat].period) == NONE && fits(teacher, seat);
  }

  // Gives the empty `seat` to `teacher`, who holds nothing in its period.
  // Checks no rule: the caller has.
  void assign(std::size_t teacher, std::size_t seat);
  // Empties `seat`.
  void vacate(std::size_t seat);
  // Holds the teacher's cell with a pinned label that names no seat.
  void hold_foreign(std::size_t teacher, std::size_t period, const std::string& label);
  // Keeps the teacher's cell empty.
  void block(std::size_t teacher, std::size_t period) { seat_of_[cell(teacher, period)] = BLOCKED; }
  void pin(std::size_t seat) { pinned_[seat] = true; }
  // `start` (a holder per seat) is the starting plan that `changed` counts
  // from.
  void mark_start(std::vector<std::size_t> start);
  std::size_t start_holder(std::size_t seat) const { return start_.empty() ? NONE : start_[seat]; }

  Rank rank() const;
  // The rank counted afresh from the seat holders, for checking the counters.
  Rank recount() const;

  const std::vector<std::size_t>& holders() const { return holder_; }
  const Model& model() const { return model_; }

 private:
  std::size_t cell(std::size_t teacher, std::size_t period) const { return teacher * model_.period_count() + period; }
  bool clashes(std::size_t teacher, std::size_t seat, std::size_t other) const;
  // Adds `sign` (+1 or -1) seat of `weight` to the teacher in `period`.
  void count(std::size_t teacher, std::size_t period, std::int64_t weight, int sign);
  bool long_run(std::size_t teacher, std::size_t day) const;
  bool day_too_uneven(std::size_t day) const;
  bool is_changed(std::size_t seat) const { return !start_.empty() && start_[seat] != NONE && start_[seat] != holder_[seat]; }

  const Model& model_;
  std::vector<std::size_t> holder_, seat_of_, start_;
  std::vector<bool> pinned_;
  std::vector<std::int64_t> total_, basis_, day_count_;
  std::vector<std::int64_t> foreign_weight_;  // by cell
  std::vector<bool> long_run_;                // by teacher and day
  std::vector<Tally> day_tally_;              // seats per active teacher, per day
  Tally basis_tally_, total_tally_;
  std::int64_t empty_ = 0, changed_ = 0, long_runs_ = 0, uneven_days_ = 0;
  std::int64_t basis_squares_ = 0, count_squares_ = 0;
};

}  // namespace gamdok::optimizing
