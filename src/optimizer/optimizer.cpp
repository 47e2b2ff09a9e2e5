/*
 * Runs the optimization from document to labels, and offers the reports and figures that surround
 * it. optimize builds the model and its lower bounds, places pins, then optionally the current
 * labels, and lets construct and improve work on that one plan before reading labels, score and
 * reports from it. Pins have to come first, because the later steps fit around the cells they
 * occupy. The other entry points reuse the same steps without searching, or judge finished labels
 * directly.
 */
#include "optimizer/optimizer.h"

#include <limits>
#include <random>
#include <unordered_map>

#include "labels/labels.h"
#include "optimizer/bound.h"
#include "optimizer/explain.h"
#include "optimizer/model.h"
#include "optimizer/plan.h"
#include "optimizer/starting_plan.h"
#include "scheduler/setting.h"

namespace gamdok {

namespace {

using optimizing::NONE;
using optimizing::Plan;

}  // namespace

namespace optimizing {

// Expects an empty plan. A pin is assigned without asking can_take, since its cell is kept
// whatever the rules say about it; a label without a seat still occupies the teacher's period.
void place_pins(Plan& plan) {
  for (const optimizing::PinnedCell& pin : plan.model().pins) {
    if (pin.seat != NONE) {
      plan.assign(pin.teacher, pin.seat);
      plan.pin(pin.seat);
    } else if (pin.label.empty()) {
      plan.block(pin.teacher, pin.period);
    } else {
      plan.hold_foreign(pin.teacher, pin.period, pin.label);
    }
  }
}

// Places the document's labels that name a free seat and break no rule; the
// others are dropped and count as changed.
void place_start(Plan& plan, const json& app_data) {
  const optimizing::Model& model = plan.model();
  const json& assignments = map_or_empty(app_data, "assignments");
  std::unordered_map<std::string_view, std::size_t> period_of;
  for (const auto& period : model.periods) period_of.emplace(*period.id, period.index);
  // Starts from the pinned holders, so pinned seats count as unchanged and no other label can
  // claim them.
  std::vector<std::size_t> start = plan.holders();
  for (std::size_t t = 0; t < model.teachers.size(); ++t) {
    const json* labels = find(assignments, *model.teachers[t].id);
    if (labels == nullptr || !labels->is_object()) continue;
    for (const auto& [period_id, label] : labels->items()) {
      auto period = period_of.find(period_id);
      // A cell already settled by a pin, including one kept empty or holding a foreign label, is
      // not placed again.
      if (period == period_of.end() || !label.is_string() || plan.seat_of(t, period->second) != NONE) continue;
      for (std::size_t s = model.period_begin[period->second]; s < model.period_begin[period->second + 1]; ++s) {
        // Tests start rather than the plan: a seat claimed by a label that was then refused stays
        // claimed, so a second teacher with the same label is matched to the next such seat.
        if (start[s] != NONE || !model.names(t, s, label.get<std::string>())) continue;
        // Recorded before the rules are asked, so a refused label still leaves its teacher as the
        // seat's starting holder, and putting that teacher back later undoes the change.
        start[s] = t;
        if (plan.can_take(t, s)) plan.assign(t, s);
        break;
      }
    }
  }
  // Set after the placements, because mark_start counts the changed seats afresh from the holders
  // at that moment.
  plan.mark_start(std::move(start));
}

// The plan's labels; pinned cells keep their label as written.
json labels_of(const Plan& plan) {
  const optimizing::Model& model = plan.model();
  std::unordered_map<std::size_t, const std::string*> pinned;
  // Teacher and period are folded into one key: with 20 periods, teacher 3 and period 5 give 65.
  for (const auto& pin : model.pins) pinned.emplace(pin.teacher * model.period_count() + pin.period, &pin.label);
  json assignments = json::object();
  for (std::size_t t = 0; t < model.teachers.size(); ++t) {
    // Created even for a teacher without duties, so the result has an entry for everyone on the
    // roster.
    json& labels = assignments[*model.teachers[t].id] = json::object();
    for (std::size_t p = 0; p < model.period_count(); ++p) {
      const std::size_t held = plan.seat_of(t, p);
      auto pin = pinned.find(t * model.period_count() + p);
      // A pin may use the seat's plain label where the teacher would get the other variant, so the
      // written text wins. A pin with an empty label falls through, and its blocked cell yields no
      // entry.
      if (pin != pinned.end() && !pin->second->empty()) {
        labels[*model.periods[p].id] = *pin->second;
      } else if (optimizing::is_seat(held)) {
        labels[*model.periods[p].id] = model.seats[held].label[model.variant(t, held)];
      }
    }
  }
  return assignments;
}

}  // namespace optimizing

namespace {

// Messages of checks 3 to 11 (the ones a plan without empty seats can
// still fail), per check.
json failing_checks(const json& validation) {
  json failing = json::array();
  const json& checks = list_or_empty(map_or_empty(validation, "verify"), "checks");
  // Index 2 is check 3. Checks without messages are left out, so an empty array means that none of
  // these fails.
  for (std::size_t i = 2; i < checks.size(); ++i) {
    const std::size_t messages = list_or_empty(checks[i], "messages").size();
    if (messages > 0) failing.push_back({{"check", checks[i].value("name", "")}, {"messages", messages}});
  }
  return failing;
}

std::int64_t message_total(const json& failing) {
  std::int64_t total = 0;
  for (const json& check : failing) total += check["messages"].get<std::int64_t>();
  return total;
}

}  // namespace

Optimized optimize(const json& app_data, const OptimizeOptions& options) {
  const optimizing::Model model = optimizing::build_model(app_data);
  const optimizing::Bounds bounds = optimizing::lower_bounds(model);
  // One generator serves both construct and improve, so the order of these two calls is part of
  // what a seed reproduces.
  std::mt19937_64 random(options.seed);

  Plan plan(model);
  place_pins(plan);
  if (options.from_plan) {
    place_start(plan, app_data);
  } else {
    // With no starting holders, no seat can count as changed.
    plan.mark_start({});
  }
  optimizing::construct(plan, random);

  optimizing::Limits limits;
  limits.seconds = options.seconds;
  limits.steps = options.steps;
  // Empty seats, messages and changes aim at 0, peak and spread at their bounds. Without a peak
  // bound the target is the smallest 64-bit value, which a real peak does not come down to.
  limits.good_enough = {0, 0, bounds.peak.value_or(std::numeric_limits<std::int64_t>::min()), bounds.spread, 0};
  limits.progress = options.progress;
  limits.stop = options.stop;
  Optimized result;
  result.steps = optimizing::improve(plan, limits, random);
  result.assignments = labels_of(plan);
  result.score = plan.rank().score;
  result.peak_bound = bounds.peak;
  result.spread_bound = bounds.spread;
  result.by_fatigue = model.scoring.by_fatigue;
  result.empty_seats = optimizing::empty_seat_reports(plan);
  result.demand = optimizing::seat_demand(model);
  return result;
}

// Needs no plan: demand depends on the static rules alone, not on who holds what.
json seat_demand(const json& app_data) { return optimizing::seat_demand(optimizing::build_model(app_data)); }

// Follows the opening steps of optimize but neither constructs nor improves, so a seat whose label
// was refused is reported as empty.
json empty_seat_reports(const json& app_data) {
  const optimizing::Model model = optimizing::build_model(app_data);
  Plan plan(model);
  place_pins(plan);
  place_start(plan, app_data);
  return optimizing::empty_seat_reports(plan);
}

json quality_record(const json& validation, const Optimized& optimized) {
  const optimizing::Score& score = optimized.score;
  json failing = failing_checks(validation);
  const std::int64_t messages = message_total(failing);
  const std::string what = optimized.by_fatigue ? "최대 피로도 " : "최대 감독 횟수 ";
  // A plan with empty seats carries less work than a full one and could fall below the bound, so
  // the comparison is made only when every seat is filled.
  const bool bounded = score.empty == 0 && optimized.peak_bound.has_value();
  const bool optimal = bounded && score.peak <= *optimized.peak_bound;

  std::string text = score.empty > 0 ? "미배정 자리 " + scheduler::decimal_text(score.empty) + "개 · " : "";
  text += what + scheduler::decimal_text(score.peak);
  if (optimal) {
    text += " · 최적";
  } else if (bounded) {
    // The gap is a share of the reached peak, rounded down: peak 12 against bound 10 gives 200 /
    // 12 = 16 percent.
    const std::int64_t gap = (score.peak - *optimized.peak_bound) * 100 / score.peak;
    text += " · 하한 " + scheduler::decimal_text(*optimized.peak_bound) + " (최대 " + scheduler::decimal_text(gap) + "% 차이)";
  }
  text += " · 편차 " + scheduler::decimal_text(score.spread);
  if (messages > 0) text += " · 검증 메시지 " + scheduler::decimal_text(messages) + "건";

  json quality = json::object();
  quality["empty_seats"] = score.empty;
  quality["failing"] = std::move(failing);
  quality["failing_messages"] = messages;
  quality["peak"] = score.peak;
  quality["spread"] = score.spread;
  // Null when no bound is known, which keeps it apart from a bound of 0.
  quality["peak_bound"] = optimized.peak_bound ? json(*optimized.peak_bound) : json();
  quality["spread_bound"] = optimized.spread_bound;
  quality["optimal"] = optimal;
  quality["text"] = text;
  return quality;
}

// Works from labels alone, so plans that did not come from a Plan can be ranked too. Totals
// carried from earlier exams are not added.
PlanFigures plan_figures(const json& app_data, const json& assignments, const json& validation) {
  const scheduler::Scoring scoring = scheduler::read_scoring(map_or_empty(map_or_empty(app_data, "config"), "rules"));
  PlanFigures figures;
  figures.failing_messages = message_total(failing_checks(validation));
  std::int64_t most = 0;
  std::int64_t fewest = std::numeric_limits<std::int64_t>::max();
  for (const json& teacher : list_or_empty(app_data, "teachers")) {
    // Teachers absent throughout are left out; their zero duties would otherwise pull the minimum
    // down and inflate the spread.
    if (is_set(teacher, "isAbsentAll")) continue;
    const std::string* id = find_text(teacher, "id");
    const DutyLoad load = duty_load(id == nullptr ? nullptr : find(assignments, *id), scoring.weights);
    // The peak follows the chosen basis, while the spread below is taken from duty counts in
    // either case.
    figures.peak = std::max(figures.peak, scoring.by_fatigue ? load.workload : load.count);
    most = std::max(most, load.count);
    fewest = std::min(fewest, load.count);
  }
  // If no teacher was counted, fewest is still the largest integer and most is 0, so the spread is
  // set to 0.
  figures.spread = most >= fewest ? most - fewest : 0;
  return figures;
}

}  // namespace gamdok
