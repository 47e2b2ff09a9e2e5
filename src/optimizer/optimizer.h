// The plan optimizer: beside the automatic assignment, it finds a plan with
// no empty seat whenever one exists, then as few verification messages as
// it can, then the lowest peak and spread of work, then, starting from a
// plan, as few changed seats as it can. It never breaks an absolute rule
// (permission, absence, homeroom and subject exclusion, one seat per period,
// the adjacency switches, maxPeriods) and keeps every pinned cell.
//
// Pinned cells live in the document under `pins`: {teacherId: {periodId:
// true}}. A pinned cell keeps the label it has in `assignments` (an empty
// cell stays empty).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include "document/document.h"
#include "optimizer/score.h"
#include "optimizer/search.h"

namespace gamdok {

struct OptimizeOptions {
  double seconds = 1.0;
  std::uint64_t seed = 1;
  std::uint64_t steps = UINT64_MAX;  // step budget; with a seed it makes a run reproducible
  bool from_plan = true;             // start from the document's assignments and count changed seats
  std::function<void(const optimizing::Progress&)> progress;
  const std::atomic<bool>* stop = nullptr;
};

struct Optimized {
  json assignments;  // teacher id to (period id to label), every roster entry, periods in period order
  optimizing::Score score;
  std::optional<std::int64_t> peak_bound;
  std::int64_t spread_bound = 0;
  bool by_fatigue = true;
  json empty_seats;  // the reports of explain.h
  json demand;       // seat_demand of explain.h
  std::uint64_t steps = 0;
};

// Optimizes the plan of `app_data`. Throws std::runtime_error (Korean) for a
// document the automatic assignment would refuse to read as well.
Optimized optimize(const json& app_data, const OptimizeOptions& options);

// The seats of each period and role against the teachers who may take them
// (seat_demand of explain.h). Throws as optimize does.
json seat_demand(const json& app_data);

// The reports of explain.h for the empty seats of the document's plan as it
// stands, nothing searched: the pins placed, then every label that names a
// free seat and breaks no absolute rule. Throws as optimize does.
json empty_seat_reports(const json& app_data);

// The figures of a plan for the quality record: `quality` of `improve`,
// judged from a validation record (summarize's) and the document.
// {empty_seats, failing: [{check, messages}], failing_messages, peak,
// spread, peak_bound, spread_bound, optimal, text}.
json quality_record(const json& validation, const Optimized& optimized);

// Counts of a plan for ranking plans: failing verification messages, then
// peak, then spread, all from `validation` and the labels of
// `assignments`.
struct PlanFigures {
  std::int64_t failing_messages = 0;
  std::int64_t peak = 0;
  std::int64_t spread = 0;
  auto operator<=>(const PlanFigures&) const = default;
};
PlanFigures plan_figures(const json& app_data, const json& assignments, const json& validation);

}  // namespace gamdok
