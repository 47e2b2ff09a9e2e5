/*
 * Fills a plan by matching, then improves it by random local moves judged on their rank. The
 * matching settles one period at a time and writes its pairs to the plan before the next, so later
 * periods see the workload of earlier ones. The search changes the plan in place through a
 * journal, compares ranks, and keeps the step or takes it back. The lists that moves aim at are
 * rebuilt at intervals and may lag behind the plan in between. The best holders seen are copied
 * aside and put back at the end if the plan has drifted to a worse score.
 */
#include "optimizer/search.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <numeric>

namespace gamdok::optimizing {

namespace {

// Ranks remembered by late acceptance.
constexpr std::size_t LATE_LENGTH = 500;
// Steps between refreshes of the seats and teachers that moves aim at.
constexpr std::uint64_t REFRESH_STEPS = 50;

// A uniform index in 0 to n - 1. n must be at least 1: for 0 the bound n - 1 wraps round to the
// largest value.
std::size_t below(std::mt19937_64& random, std::size_t n) {
  return static_cast<std::size_t>(std::uniform_int_distribution<std::uint64_t>(0, n - 1)(random));
}

// The changes of one step, so that a rejected step can be taken back.
class Journal {
 public:
  explicit Journal(Plan& plan) : plan_(plan) {}

  // Gives `seat` to `teacher` (NONE: empties it). The teacher must hold
  // nothing in the seat's period.
  void set(std::size_t seat, std::size_t teacher) {
    // The old holder is recorded before put changes it, so undo has something to return to.
    entries_.push_back({seat, plan_.holder(seat)});
    put(seat, teacher);
  }
  void undo() {
    // Newest first, because one seat may be set twice in a step. A seat that went from teacher 3
    // to NONE to teacher 7 has the entries 3 and NONE; walking back ends at 3, walking forward
    // would leave it empty. The order also frees a teacher's cell before the teacher returns to an
    // earlier seat of the same period.
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) put(entry->seat, entry->teacher);
    entries_.clear();
  }
  void clear() { entries_.clear(); }

 private:
  struct Entry {
    std::size_t seat, teacher;
  };
  void put(std::size_t seat, std::size_t teacher) {
    // assign expects an empty seat, so a present holder leaves first.
    if (plan_.holder(seat) != NONE) plan_.vacate(seat);
    if (teacher != NONE) plan_.assign(teacher, seat);
  }
  Plan& plan_;
  std::vector<Entry> entries_;
};

// Each move returns true with the plan already changed and the changes in the journal, or false
// with the plan as it was. run relies on this: after false it neither ranks nor undoes.
class Search {
 public:
  Search(Plan& plan, std::mt19937_64& random) : plan_(plan), model_(plan.model()), random_(random), journal_(plan) {}

  std::uint64_t run(const Limits& limits);

 private:
  bool step();
  void refresh();
  bool fill(std::size_t seat);
  bool transfer(std::size_t seat);
  bool relieve(std::size_t heavy);
  bool even_out(std::size_t busiest);
  bool change(std::size_t seat, std::int64_t lighter_than);
  bool swap_within(std::size_t seat);
  bool swap_across(std::size_t seat, std::size_t partner);
  // The first teacher from a random place in the roster that may take the
  // seat now and whose basis is below `lighter_than`; NONE when none.
  std::size_t free_teacher(std::size_t seat, std::int64_t lighter_than);
  std::size_t random_seat() { return below(random_, model_.seats.size()); }
  void restore(const std::vector<std::size_t>& holders);

  Plan& plan_;
  const Model& model_;
  std::mt19937_64& random_;
  Journal journal_;
  // Empty seats; teachers at the peak; teachers with the most and the
  // fewest duties.
  std::vector<std::size_t> empty_seats_, heavy_, busiest_, light_;
};

std::uint64_t Search::run(const Limits& limits) {
  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(clock::now() - start).count(); };

  Rank current = plan_.rank();
  Score best = current.score;
  std::vector<std::size_t> best_holders = plan_.holders();
  // Filled with the starting rank, so the first steps are measured against the start.
  std::vector<Rank> late(LATE_LENGTH, current);
  std::uint64_t last_better = 0;
  std::uint64_t steps = 0;
  auto report = [&] {
    if (limits.progress) limits.progress({steps, elapsed(), best});
  };

  // The moves draw random seats and teachers, which needs at least one of each.
  if (model_.seats.empty() || model_.teachers.empty() || best <= limits.good_enough) return 0;
  for (; steps < limits.steps; ++steps) {
    // The clock and the stop flag are read on one step in 128 to keep steps cheap. Step 0 is
    // included, so a budget of zero seconds ends before a move is made.
    if (steps % 128 == 0) {
      if (elapsed() >= limits.seconds) break;
      if (limits.stop != nullptr && limits.stop->load()) break;
      if (steps % 8192 == 0 && steps > 0) report();
    }
    if (steps - last_better > limits.idle_steps) break;
    if (steps % REFRESH_STEPS == 0) refresh();
    journal_.clear();
    // A move that found nothing to do still counts as a step, but leaves its slot in late
    // untouched.
    if (!step()) continue;
    const Rank next = plan_.rank();
    // The slot was last written 500 steps ago, or earlier if that step found no move: step 1203
    // reads slot 203, which step 703 may have written. Accepting a rank no worse than this old one
    // lets the plan get worse for a while and leave a local optimum.
    Rank& past = late[steps % LATE_LENGTH];
    if (next <= current || next <= past) {
      current = next;
      // Tie-breakers do not count here, so a plan that is merely more even is accepted but not
      // copied as the best.
      if (next.score < best) {
        best = next.score;
        best_holders = plan_.holders();
        last_better = steps;
        report();
        if (best <= limits.good_enough) {
          // The break skips the loop's own increment, and this step has to be counted in the
          // result.
          ++steps;
          break;
        }
      }
    } else {
      journal_.undo();
    }
    // Stores the rank of the plan that was kept, which after an undo is the old one.
    past = current;
  }
  if (best < plan_.rank().score) restore(best_holders);
  report();
  return steps;
}

void Search::restore(const std::vector<std::size_t>& holders) {
  // All differing seats are emptied before any is filled. If two teachers have to trade seats of
  // one period, assigning the first at once would give that teacher two seats in the period. After
  // this pass a seat that still differs is empty and has a real teacher to receive.
  for (std::size_t s = 0; s < holders.size(); ++s) {
    if (plan_.holder(s) != holders[s] && plan_.holder(s) != NONE) plan_.vacate(s);
  }
  for (std::size_t s = 0; s < holders.size(); ++s) {
    if (plan_.holder(s) != holders[s]) plan_.assign(holders[s], s);
  }
}

void Search::refresh() {
  empty_seats_.clear();
  for (std::size_t s = 0; s < model_.seats.size(); ++s) {
    if (plan_.holder(s) == NONE && !plan_.pinned(s)) empty_seats_.push_back(s);
  }
  heavy_.clear();
  busiest_.clear();
  light_.clear();
  // Peak is taken over active teachers, and the loops below skip inactive ones to match. With no
  // active teacher the three lists stay empty and step falls through to a random seat.
  const Score score = plan_.rank().score;
  std::int64_t fewest = INT64_MAX;
  std::int64_t most = 0;
  for (std::size_t t = 0; t < model_.teachers.size(); ++t) {
    if (!model_.teachers[t].active) continue;
    fewest = std::min(fewest, plan_.total(t));
    most = std::max(most, plan_.total(t));
  }
  for (std::size_t t = 0; t < model_.teachers.size(); ++t) {
    if (!model_.teachers[t].active) continue;
    if (plan_.basis(t) == score.peak) heavy_.push_back(t);
    if (plan_.total(t) == most) busiest_.push_back(t);
    if (plan_.total(t) == fewest) light_.push_back(t);
  }
}

bool Search::step() {
  // One draw decides the move. With empty seats, 0 to 2 fill, 3 and 4 transfer, 5 relieves a heavy
  // teacher and 6 evens out duties; without them, 0 to 5 all relieve. For 7 to 9 a random seat is
  // used, and the remainder by 3 gives swap_within, swap_across and change in that order.
  const std::size_t choice = below(random_, 10);
  if (!empty_seats_.empty() && choice < 5) {
    // The seat may have been filled since the last refresh. The move then replaces its holder, as
    // the journal vacates a held seat first.
    const std::size_t seat = empty_seats_[below(random_, empty_seats_.size())];
    return choice < 3 ? fill(seat) : transfer(seat);
  }
  if (!heavy_.empty() && choice < 6) return relieve(heavy_[below(random_, heavy_.size())]);
  if (!busiest_.empty() && choice < 7) return even_out(busiest_[below(random_, busiest_.size())]);
  const std::size_t seat = random_seat();
  if (plan_.pinned(seat)) return false;
  if (plan_.holder(seat) == NONE) return fill(seat);
  switch (choice % 3) {
    case 0:
      return change(seat, INT64_MAX);
    case 1:
      return swap_within(seat);
    default:
      return swap_across(seat, plan_.holder(random_seat()));
  }
}

std::size_t Search::free_teacher(std::size_t seat, std::int64_t lighter_than) {
  const std::size_t count = model_.teachers.size();
  const std::size_t offset = below(random_, count);
  // Wraps round the roster: with 5 teachers and offset 3 the order is 3, 4, 0, 1, 2.
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t t = (offset + i) % count;
    if (plan_.basis(t) < lighter_than && plan_.can_take(t, seat)) return t;
  }
  return NONE;
}

// An empty seat gets a free teacher, or else a teacher who holds another
// seat of the period moves over and a free teacher takes that seat: an
// ejection chain of two links.
bool Search::fill(std::size_t seat) {
  const std::size_t direct = free_teacher(seat, INT64_MAX);
  if (direct != NONE) {
    journal_.set(seat, direct);
    return true;
  }
  const std::size_t period = model_.seats[seat].period;
  const std::size_t count = model_.teachers.size();
  const std::size_t offset = below(random_, count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t t = (offset + i) % count;
    const std::size_t held = plan_.seat_of(t, period);
    if (!model_.may_take(t, seat) || !is_seat(held) || plan_.pinned(held)) continue;
    // The teacher must leave the held seat before fits is asked, or that seat would still count
    // towards the limit and the adjacency rules.
    journal_.set(held, NONE);
    if (!plan_.fits(t, seat)) {
      journal_.undo();
      continue;
    }
    journal_.set(seat, t);
    const std::size_t refill = free_teacher(held, INT64_MAX);
    // Without a refill the move still stands: the hole has moved to the held seat, the number of
    // empty seats is unchanged, and run decides by rank.
    if (refill != NONE) journal_.set(held, refill);
    return true;
  }
  return false;
}

// A teacher gives up a seat in another period to take the empty seat: the
// hole moves to where the rules (limit, adjacency) or the balance like it
// better.
bool Search::transfer(std::size_t seat) {
  const std::size_t count = model_.teachers.size();
  const std::size_t t = below(random_, count);
  const std::size_t period = model_.seats[seat].period;
  // A teacher with a seat in this same period is left to fill, and a blocked or foreign cell rules
  // the teacher out too.
  if (!model_.may_take(t, seat) || plan_.seat_of(t, period) != NONE) return false;
  const std::size_t periods = model_.period_count();
  const std::size_t offset = below(random_, periods);
  for (std::size_t i = 0; i < periods; ++i) {
    const std::size_t held = plan_.seat_of(t, (offset + i) % periods);
    if (!is_seat(held) || plan_.pinned(held)) continue;
    journal_.set(held, NONE);
    if (plan_.fits(t, seat)) {
      journal_.set(seat, t);
      return true;
    }
    journal_.undo();
  }
  return false;
}

bool Search::relieve(std::size_t heavy) {
  const std::size_t periods = model_.period_count();
  const std::size_t offset = below(random_, periods);
  std::size_t seat = NONE;
  for (std::size_t i = 0; i < periods && seat == NONE; ++i) {
    const std::size_t held = plan_.seat_of(heavy, (offset + i) % periods);
    if (is_seat(held) && !plan_.pinned(held)) seat = held;
  }
  if (seat == NONE) return false;
  switch (below(random_, 3)) {
    case 0:
      // The new teacher is lighter before the seat is added, and may end up heavier than the old
      // one was; the rank comparison in run settles that.
      return change(seat, plan_.basis(heavy));
    case 1:
      return swap_within(seat);
    default:
      return swap_across(seat, light_.empty() ? NONE : light_[below(random_, light_.size())]);
  }
}

// One of the busiest teacher's seats goes to a teacher with the fewest
// duties.
bool Search::even_out(std::size_t busiest) {
  const std::size_t periods = model_.period_count();
  const std::size_t offset = below(random_, periods);
  if (light_.empty()) return false;
  const std::size_t start = below(random_, light_.size());
  for (std::size_t i = 0; i < periods; ++i) {
    const std::size_t seat = plan_.seat_of(busiest, (offset + i) % periods);
    if (!is_seat(seat) || plan_.pinned(seat)) continue;
    for (std::size_t j = 0; j < light_.size(); ++j) {
      const std::size_t t = light_[(start + j) % light_.size()];
      // When all have equal duties the busiest teacher is in light_ as well, but is refused here
      // because the cell of this period is taken.
      if (!plan_.can_take(t, seat)) continue;
      journal_.set(seat, NONE);
      journal_.set(seat, t);
      return true;
    }
  }
  return false;
}

bool Search::change(std::size_t seat, std::int64_t lighter_than) {
  // The present holder cannot be returned, since that teacher's cell in the period is occupied.
  const std::size_t t = free_teacher(seat, lighter_than);
  if (t == NONE) return false;
  journal_.set(seat, NONE);
  journal_.set(seat, t);
  return true;
}

bool Search::swap_within(std::size_t seat) {
  const std::size_t period = model_.seats[seat].period;
  const std::size_t begin = model_.period_begin[period];
  // Seats of a period are numbered consecutively, from its own period_begin up to the next one's.
  // The range holds at least the seat itself.
  const std::size_t other = begin + below(random_, model_.period_begin[period + 1] - begin);
  const std::size_t a = plan_.holder(seat);
  const std::size_t b = plan_.holder(other);
  // Equal holders can only mean two empty seats here. If just one is empty, the swap becomes a
  // move of one teacher.
  if (other == seat || plan_.pinned(other) || a == b) return false;
  // Both seats are emptied before either fit is judged, so neither teacher's old seat counts
  // against the new one.
  journal_.set(seat, NONE);
  journal_.set(other, NONE);
  if ((a != NONE && !plan_.fits(a, other)) || (b != NONE && !plan_.fits(b, seat))) {
    journal_.undo();
    return false;
  }
  journal_.set(other, a);
  journal_.set(seat, b);
  return true;
}

// The holder of `seat` and `partner` trade one seat each, in two different
// periods: the holder takes a seat of the partner's and the partner this one.
bool Search::swap_across(std::size_t seat, std::size_t partner) {
  // The seat must have a holder, whose cells are looked up below; callers pass a held, unpinned
  // seat.
  const std::size_t holder = plan_.holder(seat);
  const std::size_t period = model_.seats[seat].period;
  if (partner == NONE || partner == holder || plan_.seat_of(partner, period) != NONE) return false;
  const std::size_t periods = model_.period_count();
  const std::size_t offset = below(random_, periods);
  for (std::size_t i = 0; i < periods; ++i) {
    const std::size_t q = (offset + i) % periods;
    const std::size_t other = plan_.seat_of(partner, q);
    // The holder must be free in the partner's period, just as the partner is in this one, or the
    // trade would give someone two seats at once.
    if (q == period || !is_seat(other) || plan_.pinned(other) || plan_.seat_of(holder, q) != NONE) continue;
    journal_.set(seat, NONE);
    journal_.set(other, NONE);
    if (plan_.fits(holder, other) && plan_.fits(partner, seat)) {
      journal_.set(other, holder);
      journal_.set(seat, partner);
      return true;
    }
    journal_.undo();
  }
  return false;
}

}  // namespace

void construct(Plan& plan, std::mt19937_64& random) {
  const Model& model = plan.model();
  const std::size_t teachers = model.teachers.size();
  std::vector<std::uint64_t> tie(teachers);
  // One key per teacher for the whole run, so the order among equals is random yet repeats with
  // the same generator state.
  for (auto& key : tie) key = random();
  std::vector<std::size_t> seat_of_teacher(teachers, NONE);
  std::vector<std::uint32_t> visited(teachers, 0);
  std::uint32_t stamp = 0;
  std::vector<std::size_t> order(teachers);

  for (std::size_t p = 0; p < model.period_count(); ++p) {
    std::vector<std::size_t> seats;
    for (std::size_t s = model.period_begin[p]; s < model.period_begin[p + 1]; ++s) {
      if (plan.holder(s) == NONE && !plan.pinned(s)) seats.push_back(s);
    }
    if (seats.empty()) continue;
    // The seats that fewest teachers may take go first.
    auto choices = [&](std::size_t s) {
      std::size_t n = 0;
      // Each seat has a row of model.words words, and the set bits in it are the teachers counted.
      for (std::size_t w = 0; w < model.words; ++w) n += std::popcount(model.eligible[s * model.words + w]);
      return n;
    };
    std::vector<std::size_t> choice_count(seats.size());
    for (std::size_t i = 0; i < seats.size(); ++i) choice_count[i] = choices(seats[i]);
    std::vector<std::size_t> by_choice(seats.size());
    std::iota(by_choice.begin(), by_choice.end(), 0);
    // Stable, so seats with equally many choices stay in seat order.
    std::stable_sort(by_choice.begin(), by_choice.end(),
                     [&](std::size_t a, std::size_t b) { return choice_count[a] < choice_count[b]; });

    order.clear();
    for (std::size_t t = 0; t < teachers; ++t) {
      if (plan.seat_of(t, p) == NONE) order.push_back(t);
    }
    // Sorted anew for each period, because assigning the previous period's pairs has changed the
    // basis figures.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return std::pair(plan.basis(a), tie[a]) < std::pair(plan.basis(b), tie[b]);
    });

    std::vector<std::size_t> teacher_of_seat(seats.size(), NONE);
    for (std::size_t t : order) seat_of_teacher[t] = NONE;
    // Augmenting path from seat i: a teacher who may take it is free, or
    // the seat of the teacher's current match finds another teacher.
    auto augment = [&](auto& self, std::size_t i) -> bool {
      for (std::size_t t : order) {
        // fits sees the plan without this period's tentative pairs. That is enough, as a teacher
        // gets at most one seat in the period. The stamp keeps a teacher from being tried twice in
        // one search, which also ends cycles.
        if (visited[t] == stamp || !plan.fits(t, seats[i])) continue;
        visited[t] = stamp;
        // If teacher 1 is matched to seat 2 and seat 2 can take teacher 3 instead, the inner call
        // pairs 3 with 2 and this one pairs 1 with i. Seats matched before keep a teacher, though
        // perhaps another one.
        if (seat_of_teacher[t] == NONE || self(self, seat_of_teacher[t])) {
          seat_of_teacher[t] = i;
          teacher_of_seat[i] = t;
          return true;
        }
      }
      return false;
    };
    // A greedy pass gives each seat the least loaded teacher still free; the costlier path search
    // is left for the seats this misses.
    for (std::size_t i : by_choice) {
      for (std::size_t t : order) {
        if (seat_of_teacher[t] == NONE && plan.fits(t, seats[i])) {
          seat_of_teacher[t] = i;
          teacher_of_seat[i] = t;
          break;
        }
      }
    }
    for (std::size_t i : by_choice) {
      if (teacher_of_seat[i] != NONE) continue;
      // A new stamp makes all earlier visits stale without clearing the array. It is raised before
      // the first search because visited starts at 0.
      ++stamp;
      augment(augment, i);
    }
    for (std::size_t i = 0; i < seats.size(); ++i) {
      // Seats without a match stay empty for the local search.
      if (teacher_of_seat[i] != NONE) plan.assign(teacher_of_seat[i], seats[i]);
    }
  }
}

std::uint64_t improve(Plan& plan, const Limits& limits, std::mt19937_64& random) {
  return Search(plan, random).run(limits);
}

}  // namespace gamdok::optimizing
