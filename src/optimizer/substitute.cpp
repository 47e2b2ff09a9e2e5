#include "optimizer/substitute.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>
#include <tuple>

#include "optimizer/explain.h"
#include "optimizer/model.h"
#include "optimizer/plan.h"
#include "optimizer/search.h"
#include "optimizer/starting_plan.h"

namespace gamdok {

namespace {

using optimizing::NONE;
using optimizing::Plan;
using Clock = std::chrono::steady_clock;

// Moves of other teachers that a cover may make before the optimizer takes
// over.
constexpr int LONGEST_CHAIN = 2;
// Steps without a better plan after which the optimizer gives up: a seat
// that nobody may take keeps it searching otherwise.
constexpr std::uint64_t IDLE_STEPS = 20'000;

// The order among teachers who could take a seat: fewer verification
// messages after the move, then lower workload, then fewer duties, then
// roster order.
using Fairness = std::tuple<std::int64_t, std::int64_t, std::int64_t, std::size_t>;

// Covers seats one at a time by a free teacher or a short chain of moves,
// each seat with the fewest moves it needs.
class Cover {
 public:
  Cover(Plan& plan, Clock::time_point deadline) : plan_(plan), model_(plan.model()), deadline_(deadline) {}

  // Fills the empty `seat` moving at most LONGEST_CHAIN other teachers.
  // Returns how many it moved, or -1, leaving the plan as it was, when no
  // such cover exists or the time is up.
  int fill(std::size_t seat) {
    moves_.clear();
    for (int depth = 0; depth <= LONGEST_CHAIN; ++depth) {
      if (depth > 0 && Clock::now() >= deadline_) return -1;
      if (fill(seat, depth)) return depth;
    }
    return -1;
  }

 private:
  struct Move {
    std::size_t seat, teacher;  // the seat and its holder before the move
  };

  bool fill(std::size_t seat, int depth) {
    if (depth == 0) {
      const std::size_t teacher = fairest_free(seat);
      if (teacher == NONE) return false;
      plan_.assign(teacher, seat);
      return true;
    }
    for (const auto& [fairness, left] : movers(seat)) {
      if (Clock::now() >= deadline_) return false;
      const std::size_t teacher = plan_.holder(left);
      const std::size_t mark = moves_.size();
      set(left, NONE);
      set(seat, teacher);
      if (fill(left, depth - 1)) return true;
      undo(mark);
    }
    return false;
  }

  void set(std::size_t seat, std::size_t teacher) {
    moves_.push_back({seat, plan_.holder(seat)});
    put(seat, teacher);
  }
  void put(std::size_t seat, std::size_t teacher) {
    if (plan_.holder(seat) != NONE) plan_.vacate(seat);
    if (teacher != NONE) plan_.assign(teacher, seat);
  }
  void undo(std::size_t mark) {
    while (moves_.size() > mark) {
      put(moves_.back().seat, moves_.back().teacher);
      moves_.pop_back();
    }
  }

  Fairness fairness(std::size_t teacher) const {
    return {plan_.rank().score.messages, plan_.basis(teacher), plan_.total(teacher), teacher};
  }

  // The fairest teacher free to take the seat now; NONE when none is.
  std::size_t fairest_free(std::size_t seat) {
    std::size_t best = NONE;
    Fairness best_fairness;
    for (std::size_t t = 0; t < model_.teachers.size(); ++t) {
      if (!plan_.can_take(t, seat)) continue;
      plan_.assign(t, seat);
      const Fairness f = fairness(t);
      plan_.vacate(seat);
      if (best == NONE || f < best_fairness) {
        best = t;
        best_fairness = f;
      }
    }
    return best;
  }

  // Seats whose holder could take `seat` after leaving them, fairest mover
  // first: the holders of the seat's period, and teachers free in the
  // period whom their seat elsewhere keeps off it (their limit, or the
  // adjacency switches). Only seats that still have their starting holder
  // and no pin move.
  std::vector<std::pair<Fairness, std::size_t>> movers(std::size_t seat) {
    const std::size_t period = model_.seats[seat].period;
    std::vector<std::pair<Fairness, std::size_t>> found;
    auto consider = [&](std::size_t left) {
      const std::size_t teacher = plan_.holder(left);
      if (teacher == NONE || left == seat || plan_.pinned(left) || plan_.start_holder(left) != teacher ||
          !model_.may_take(teacher, seat)) {
        return;
      }
      plan_.vacate(left);
      if (plan_.can_take(teacher, seat)) {
        plan_.assign(teacher, seat);
        found.emplace_back(fairness(teacher), left);
        plan_.vacate(seat);
      }
      plan_.assign(teacher, left);
    };
    for (std::size_t s = model_.period_begin[period]; s < model_.period_begin[period + 1]; ++s) consider(s);
    for (std::size_t t = 0; t < model_.teachers.size(); ++t) {
      if (plan_.seat_of(t, period) != NONE || !model_.may_take(t, seat) || plan_.fits(t, seat)) continue;
      for (std::size_t p = 0; p < model_.period_count(); ++p) {
        const std::size_t held = plan_.seat_of(t, p);
        if (optimizing::is_seat(held)) consider(held);
      }
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  Plan& plan_;
  const optimizing::Model& model_;
  Clock::time_point deadline_;
  std::vector<Move> moves_;
};

// A pin holds its seat against every rule, an absence included; for a
// substitution the absence wins.
void drop_absent_pins(optimizing::Model& model) {
  const std::size_t teachers = model.teachers.size();
  std::erase_if(model.pins, [&](const optimizing::PinnedCell& pin) {
    return pin.seat != NONE && model.why[pin.seat * teachers + pin.teacher] == optimizing::Exclusion::absence;
  });
}

// Seats that had a holder in the document and have none now.
std::vector<std::size_t> vacated_seats(const Plan& plan) {
  std::vector<std::size_t> seats;
  for (std::size_t s = 0; s < plan.holders().size(); ++s) {
    if (plan.holder(s) == NONE && plan.start_holder(s) != NONE) seats.push_back(s);
  }
  return seats;
}

// The reports of explain.h for the seats of `seats` that are empty.
json reports_of(const Plan& plan, const std::vector<std::size_t>& seats) {
  const json all = optimizing::empty_seat_reports(plan);
  json reports = json::array();
  std::size_t next = 0;  // one report per empty seat, in seat order
  for (std::size_t s = 0; s < plan.holders().size(); ++s) {
    if (plan.holder(s) != NONE) continue;
    if (std::binary_search(seats.begin(), seats.end(), s)) reports.push_back(all[next]);
    ++next;
  }
  return reports;
}

std::int64_t empty_of(const Plan& plan, const std::vector<std::size_t>& seats) {
  return std::count_if(seats.begin(), seats.end(), [&](std::size_t s) { return plan.holder(s) == NONE; });
}

}  // namespace

Substitution substitute(const json& app_data, const SubstituteOptions& options) {
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(options.seconds));
  optimizing::Model model = optimizing::build_model(app_data);
  drop_absent_pins(model);

  Plan plan(model);
  optimizing::place_pins(plan);
  optimizing::place_start(plan, app_data);
  const std::vector<std::size_t> vacated = vacated_seats(plan);

  Substitution result;
  result.vacated = static_cast<std::int64_t>(vacated.size());
  result.method = vacated.empty() ? "none" : "direct";
  Cover cover(plan, deadline);
  for (std::size_t seat : vacated) {
    const int moved = cover.fill(seat);
    if (moved > 0) result.method = "chain";
  }

  std::optional<Plan> fallback;
  if (empty_of(plan, vacated) > 0) {
    fallback.emplace(model);
    optimizing::place_pins(*fallback);
    optimizing::place_start(*fallback, app_data);
    std::mt19937_64 random(options.seed);
    optimizing::construct(*fallback, random);
    optimizing::Limits limits;
    limits.seconds = std::max(0.0, std::chrono::duration<double>(deadline - Clock::now()).count());
    limits.steps = options.steps;
    limits.idle_steps = IDLE_STEPS;
    constexpr std::int64_t ANY = std::numeric_limits<std::int64_t>::max();
    limits.good_enough = {0, plan.rank().score.messages, ANY, ANY, ANY};
    optimizing::improve(*fallback, limits, random);
    const auto cost = [&](const Plan& p) { return std::pair(empty_of(p, vacated), p.rank().score.changed); };
    if (cost(*fallback) < cost(plan)) {
      result.method = "optimizer";
    } else {
      fallback.reset();
    }
  }

  const Plan& chosen = fallback ? *fallback : plan;
  result.assignments = optimizing::labels_of(chosen);
  result.uncovered = empty_of(chosen, vacated);
  result.extra_changes = chosen.rank().score.changed - result.vacated;
  result.empty_seats = reports_of(chosen, vacated);
  return result;
}

json with_absence(json app_data, const std::string& teacher_id, const std::vector<std::string>& period_ids) {
  if (!app_data.is_object()) throw std::runtime_error("프로젝트 문서가 아닙니다.");
  json& teachers = app_data["teachers"];
  auto teacher = std::find_if(teachers.begin(), teachers.end(), [&](const json& t) {
    const std::string* id = find_text(t, "id");
    return id != nullptr && *id == teacher_id;
  });
  if (!teachers.is_array() || teacher == teachers.end()) {
    throw std::runtime_error("교사 '" + teacher_id + "'을(를) 찾을 수 없습니다.");
  }
  std::vector<std::string> periods = period_ids;
  if (periods.empty()) {
    for (const auto& [period_id, label] : map_or_empty(map_or_empty(app_data, "assignments"), teacher_id).items()) {
      if (duty_label(label) != nullptr) periods.push_back(period_id);
    }
  }
  const json& known = list_or_empty(app_data, "periods");
  for (const std::string& period_id : periods) {
    const bool exists = std::any_of(known.begin(), known.end(), [&](const json& p) {
      const std::string* id = find_text(p, "id");
      return id != nullptr && *id == period_id;
    });
    if (!exists) throw std::runtime_error("교시 '" + period_id + "'을(를) 찾을 수 없습니다.");
    (*teacher)["absences"][period_id] = {{"type", "ALL"}};
  }
  return app_data;
}

}  // namespace gamdok
