/*
 * Holds who sits where and keeps the figures of the plan up to date with each change, so rank can
 * read them without walking the plan. assign, vacate and hold_foreign first update the cell and
 * then pass through count, which adjusts totals, tallies, squares and the two kinds of messages.
 * fits judges the rules beforehand; the changing methods do not check them. recount rebuilds the
 * same figures from scratch.
 */
#include "optimizer/plan.h"

#include "labels/labels.h"

namespace gamdok::optimizing {

namespace {

std::int64_t square(std::int64_t x) { return x * x; }

}  // namespace

// The value must be in the tally, as the lookup is not checked. A count of zero is erased so that
// min and max see only values that still occur.
void Tally::remove(std::int64_t value) {
  auto it = counts_.find(value);
  if (--it->second == 0) counts_.erase(it);
}

// foreign_weight_ and long_run_ take their sizes from seat_of_ and day_count_, so the class must
// declare those two earlier.
Plan::Plan(const Model& model)
    : model_(model),
      holder_(model.seats.size(), NONE),
      seat_of_(model.teachers.size() * model.period_count(), NONE),
      pinned_(model.seats.size(), false),
      total_(model.teachers.size(), 0),
      basis_(model.teachers.size(), 0),
      day_count_(model.teachers.size() * model.days.size(), 0),
      foreign_weight_(seat_of_.size(), 0),
      long_run_(day_count_.size(), false),
      day_tally_(model.days.size()),
      empty_(static_cast<std::int64_t>(model.seats.size())) {
  for (std::size_t t = 0; t < model.teachers.size(); ++t) {
    const Teacher& teacher = model.teachers[t];
    basis_[t] = teacher.carried_basis;
    total_[t] = teacher.carried_count;
    // Inactive teachers keep their totals but stay out of the tallies and squares, so they affect
    // neither peak nor spread.
    if (!teacher.active) continue;
    basis_squares_ += square(basis_[t]);
    count_squares_ += square(total_[t]);
    basis_tally_.add(basis_[t]);
    total_tally_.add(total_[t]);
    // Each active teacher starts every day with 0 duties, so an idle teacher counts as that day's
    // minimum.
    for (Tally& day : day_tally_) day.add(0);
  }
}

// Compares two seats the same teacher would hold in adjacent periods. Supervision is read by
// variant, since it can depend on the teacher's subject.
bool Plan::clashes(std::size_t teacher, std::size_t seat, std::size_t other) const {
  const Seat& a = model_.seats[seat];
  const Seat& b = model_.seats[other];
  if (model_.exclude_same_class && a.area == b.area) return true;
  if (model_.exclude_class_consecutive && a.supervision[model_.variant(teacher, seat)] &&
      b.supervision[model_.variant(teacher, other)]) {
    return true;
  }
  return model_.exclude_hallway_consecutive && a.hallway && b.hallway;
}

// Does not look at the teacher's own cell in the seat's period; whether that is free is a separate
// question.
bool Plan::fits(std::size_t teacher, std::size_t seat) const {
  if (!model_.may_take(teacher, seat)) return false;
  if (duties(teacher) >= model_.teachers[teacher].limit) return false;
  const std::size_t period = model_.seats[seat].period;
  // Looks both ways, because seats are not filled in period order. Foreign labels and blocked
  // cells are no seats and cannot clash here.
  for (const auto* neighbours : {&model_.previous_period[period], &model_.next_period[period]}) {
    for (std::size_t other_period : *neighbours) {
      const std::size_t other = seat_of(teacher, other_period);
      if (is_seat(other) && clashes(teacher, seat, other)) return false;
    }
  }
  return true;
}

// The verification's walk: within the day, a held period whose number is
// the previous held number plus 1 extends the run; a run longer than the
// limit, and at least 2, fails.
bool Plan::long_run(std::size_t teacher, std::size_t day) const {
  // With a limit of 2, held numbers 1, 2, 3 reach a run of 3 and fail, while 1, 2, 4 restart at 4
  // and pass. A foreign label counts as held. Requiring 2 keeps a single duty from failing under a
  // limit of 0.
  std::int64_t run = 0;
  std::int64_t previous = 0;
  for (std::size_t period : model_.periods_of_day[day]) {
    const std::size_t held = seat_of(teacher, period);
    if (held == NONE || held == BLOCKED) continue;
    const std::int64_t number = model_.periods[period].number;
    run = run > 0 && number == previous + 1 ? run + 1 : 1;
    previous = number;
    if (run >= 2 && run > model_.max_consecutive) return true;
  }
  return false;
}

bool Plan::day_too_uneven(std::size_t day) const {
  const Tally& tally = day_tally_[day];
  // A difference equal to the limit passes: 3 against 1 with a limit of 2 is even enough. The
  // tally is empty when no teacher is active.
  return !tally.empty() && tally.max() - tally.min() > model_.max_daily_diff;
}

// Callers must update seat_of_ first, because long_run reads it. sign is +1 or -1, and the weight
// must be the same for adding and taking away.
void Plan::count(std::size_t teacher, std::size_t period, std::int64_t weight, int sign) {
  const bool active = model_.teachers[teacher].active;
  const std::size_t day = model_.periods[period].day;
  const std::size_t day_cell = teacher * model_.days.size() + day;
  // The old values leave the tallies before the totals change, since a tally finds its entry by
  // value.
  if (active) {
    basis_tally_.remove(basis_[teacher]);
    total_tally_.remove(total_[teacher]);
    basis_squares_ -= square(basis_[teacher]);
    count_squares_ -= square(total_[teacher]);
  }
  basis_[teacher] += sign * weight;
  total_[teacher] += sign;
  if (active) {
    basis_tally_.add(basis_[teacher]);
    total_tally_.add(total_[teacher]);
    basis_squares_ += square(basis_[teacher]);
    count_squares_ += square(total_[teacher]);
  }
  if (active && model_.max_daily_diff < FAIRNESS_OFF) {
    // The day's old verdict is taken off before its tally changes and the new one added after, so
    // the day contributes 0 or 1.
    uneven_days_ -= day_too_uneven(day);
    day_tally_[day].remove(day_count_[day_cell]);
    day_tally_[day].add(day_count_[day_cell] + sign);
    uneven_days_ += day_too_uneven(day);
  }
  day_count_[day_cell] += sign;
  if (model_.max_consecutive < FAIRNESS_OFF) {
    // The old verdict comes from long_run_, since seat_of_ already shows the new state and it
    // could not be worked out again.
    long_runs_ -= long_run_[day_cell];
    long_run_[day_cell] = long_run(teacher, day);
    long_runs_ += long_run_[day_cell];
  }
}

// Expects an empty seat and a free cell, without checking either. is_changed is read before and
// after, so changed_ moves by -1, 0 or +1.
void Plan::assign(std::size_t teacher, std::size_t seat) {
  const bool was_changed = is_changed(seat);
  const std::size_t period = model_.seats[seat].period;
  holder_[seat] = teacher;
  seat_of_[cell(teacher, period)] = seat;
  --empty_;
  changed_ += is_changed(seat) - was_changed;
  count(teacher, period, model_.weight(teacher, seat), +1);
}

// The seat must be held, as its holder is used as an index. The teacher is read before the cell is
// cleared.
void Plan::vacate(std::size_t seat) {
  const std::size_t teacher = holder_[seat];
  const bool was_changed = is_changed(seat);
  const std::size_t period = model_.seats[seat].period;
  holder_[seat] = NONE;
  seat_of_[cell(teacher, period)] = NONE;
  ++empty_;
  changed_ += is_changed(seat) - was_changed;
  count(teacher, period, model_.weight(teacher, seat), -1);
}

// Adds work to the teacher without filling a seat, so empty_ stays as it is. The weight is stored
// because recount has no label to derive it from.
void Plan::hold_foreign(std::size_t teacher, std::size_t period, const std::string& label) {
  const std::size_t role_class = role_class_index(role_key(label));
  const std::int64_t weight = model_.scoring.by_fatigue ? model_.scoring.weights[role_class] : 1;
  seat_of_[cell(teacher, period)] = FOREIGN;
  foreign_weight_[cell(teacher, period)] = weight;
  count(teacher, period, weight, +1);
}

void Plan::mark_start(std::vector<std::size_t> start) {
  start_ = std::move(start);
  changed_ = 0;
  for (std::size_t s = 0; s < holder_.size(); ++s) changed_ += is_changed(s);
}

Rank Plan::rank() const {
  Rank rank;
  rank.score.empty = empty_;
  rank.score.messages = long_runs_ + uneven_days_;
  // Without active teachers the tallies have no maximum, so peak, spread and crowd keep their
  // defaults. Peak is measured on the basis, spread on duty counts.
  if (!basis_tally_.empty()) {
    rank.score.peak = basis_tally_.max();
    rank.score.spread = total_tally_.max() - total_tally_.min();
    rank.crowd = basis_tally_.at_max();
  }
  rank.score.changed = changed_;
  rank.basis_squares = basis_squares_;
  rank.count_squares = count_squares_;
  return rank;
}

Rank Plan::recount() const {
  Plan fresh(model_);
  fresh.start_ = start_;
  // The fresh plan has no holders yet, so each seat with a starting holder counts as changed until
  // assign puts that teacher back.
  for (std::size_t held : start_) fresh.changed_ += held != NONE;
  for (std::size_t t = 0; t < model_.teachers.size(); ++t) {
    for (std::size_t p = 0; p < model_.period_count(); ++p) {
      if (seat_of(t, p) == BLOCKED) fresh.block(t, p);
      if (seat_of(t, p) == FOREIGN) {
        fresh.seat_of_[fresh.cell(t, p)] = FOREIGN;
        fresh.count(t, p, foreign_weight_[cell(t, p)], +1);
      }
    }
  }
  // Blocks and foreign labels are already in place; pin marks are not copied, since rank does not
  // use them.
  for (std::size_t s = 0; s < holder_.size(); ++s) {
    if (holder_[s] != NONE) fresh.assign(holder_[s], s);
  }
  return fresh.rank();
}

}  // namespace gamdok::optimizing
