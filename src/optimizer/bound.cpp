#include "optimizer/bound.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "scheduler/candidates.h"

namespace gamdok::optimizing {

namespace {

// Seat groups beyond this many are merged for the subset bound, which tries
// every union of groups.
constexpr std::size_t MAX_GROUPS = 12;

std::int64_t ceil_div(std::int64_t a, std::int64_t b) { return (a + b - 1) / b; }

// Whether some teacher of the class seat's exam subject may take it, and so
// get the class supervision label and its weight.
bool teaches_subject_and_may_take(const Model& model, std::size_t seat) {
  if (!model.seats[seat].slot.is_class()) return false;
  for (std::size_t t = 0; t < model.teachers.size(); ++t) {
    if (model.variant(t, seat) == 1 && model.may_take(t, seat)) return true;
  }
  return false;
}

// The fewest seats an active teacher could hold at most: the limit, or the
// periods with a seat the rules allow, whichever is smaller.
std::int64_t smallest_cap(const Model& model) {
  std::int64_t smallest = std::numeric_limits<std::int64_t>::max();
  for (std::size_t t = 0; t < model.teachers.size(); ++t) {
    if (!model.teachers[t].active) continue;
    std::int64_t periods = 0;
    for (std::size_t p = 0; p < model.period_count(); ++p) {
      for (std::size_t s = model.period_begin[p]; s < model.period_begin[p + 1]; ++s) {
        if (model.may_take(t, s)) {
          ++periods;
          break;
        }
      }
    }
    smallest = std::min(smallest, std::min(periods, std::max<std::int64_t>(model.teachers[t].limit, 0)));
  }
  return smallest;
}

}  // namespace

// The peak bound. Take any set S of seats and let T(S) be the active
// teachers whom the static rules allow on at least one seat of S. In a
// complete plan every seat of S is held by a teacher of T(S), and a seat
// adds at least its lightest possible weight w(s) to its holder (the weight
// depends only on the seat and, for class rooms, on whether the holder
// teaches the subject). So the holders in T(S) carry together at least W(S)
// = sum of w(s) over S, and the heaviest of them at least W(S) / |T(S)|,
// rounded up as workloads are whole. Every S gives a valid bound; this takes
// the best over every union of seat groups, a group being the seats that
// demand the same permission (all "특수" seats, all "정" seats, ...), since
// scarce permissions are where the load concentrates.
//
// The spread bound. A complete plan hands out exactly N labels (seats plus
// pinned labels of active teachers that name no seat, minus seats pinned to
// absent teachers) among the A active teachers; when A does not divide N the
// counts cannot all be equal, so the spread is at least 1. Also the busiest
// holds at least ceil(N / A), while a teacher can hold no more than the
// limit, nor more than the periods with a seat the rules allow the teacher
// (pinned labels that name no seat aside, which only add), so the spread is
// at least ceil(N / A) minus the smallest such cap. Totals carried from
// earlier exams make the counts start uneven, and neither argument holds:
// the bound is then 0.
Bounds lower_bounds(const Model& model) {
  Bounds bounds;
  const std::size_t teachers = model.teachers.size();
  std::vector<std::uint64_t> active(model.words, 0);
  std::int64_t active_count = 0;
  for (std::size_t t = 0; t < teachers; ++t) {
    if (!model.teachers[t].active) continue;
    active[t / 64] |= std::uint64_t{1} << (t % 64);
    ++active_count;
  }
  // Pinned seats whose teacher the rules would not allow there are held
  // outside T(S): they are left out of every S.
  std::vector<bool> outside(model.seats.size(), false);
  std::int64_t labels = static_cast<std::int64_t>(model.seats.size());
  for (const PinnedCell& pin : model.pins) {
    const bool active = model.teachers[pin.teacher].active;
    if (pin.seat != NONE) {
      outside[pin.seat] = !model.may_take(pin.teacher, pin.seat);
      if (!active) --labels;
    } else if (active && !pin.label.empty()) {
      ++labels;
    }
  }
  const bool carries = std::any_of(model.teachers.begin(), model.teachers.end(),
                                   [](const Teacher& t) { return t.carried_count != 0; });
  if (active_count > 0 && !carries) {
    bounds.spread = labels % active_count == 0 ? 0 : 1;
    bounds.spread = std::max(bounds.spread, ceil_div(labels, active_count) - smallest_cap(model));
  }
  if (active_count == 0 || model.seats.empty()) return bounds;

  struct Group {
    std::int64_t weight = 0;
    std::vector<std::uint64_t> teachers;
  };
  std::map<std::uint8_t, Group> by_permission;
  std::int64_t heaviest_seat = 0;
  for (std::size_t s = 0; s < model.seats.size(); ++s) {
    if (outside[s]) continue;
    const Seat& seat = model.seats[s];
    std::int64_t w = 1;
    if (model.scoring.by_fatigue) {
      w = model.scoring.weights[seat.role_class[0]];
      if (teaches_subject_and_may_take(model, s)) w = std::min(w, model.scoring.weights[seat.role_class[1]]);
    }
    if (w < 0) return bounds;  // the averages below need weights of 0 or more
    heaviest_seat = std::max(heaviest_seat, w);
    Group& group = by_permission[scheduler::demanded_permissions(seat.slot)];
    group.weight += w;
    group.teachers.resize(model.words, 0);
    for (std::size_t i = 0; i < model.words; ++i) group.teachers[i] |= model.eligible[s * model.words + i];
  }
  std::vector<Group> groups;
  for (auto& [mask, group] : by_permission) groups.push_back(std::move(group));
  // Too many groups: the largest ones are merged into one.
  std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.weight < b.weight; });
  while (groups.size() > MAX_GROUPS) {
    Group last = std::move(groups.back());
    groups.pop_back();
    groups.back().weight += last.weight;
    for (std::size_t i = 0; i < model.words; ++i) groups.back().teachers[i] |= last.teachers[i];
  }

  // A seat's holder carries at least the seat, whatever the others do.
  std::int64_t peak = heaviest_seat;
  std::vector<std::uint64_t> allowed(model.words);
  for (std::uint32_t subset = 1; subset < (1U << groups.size()); ++subset) {
    std::int64_t weight = 0;
    std::fill(allowed.begin(), allowed.end(), 0);
    for (std::size_t g = 0; g < groups.size(); ++g) {
      if ((subset >> g & 1U) == 0) continue;
      weight += groups[g].weight;
      for (std::size_t i = 0; i < model.words; ++i) allowed[i] |= groups[g].teachers[i];
    }
    std::int64_t holders = 0;
    for (std::size_t i = 0; i < model.words; ++i) holders += std::popcount(allowed[i] & active[i]);
    // No teacher may take some seat: no complete plan, and no bound to give.
    if (holders == 0) continue;
    peak = std::max(peak, ceil_div(weight, holders));
  }
  bounds.peak = peak;
  return bounds;
}

}  // namespace gamdok::optimizing
