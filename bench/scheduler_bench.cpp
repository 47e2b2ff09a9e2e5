// The automatic assignment, the revalidation of its result and the checks
// of changes by hand, on a school-sized document and on a stress document.
#include <string>
#include <utility>

#include <benchmark/benchmark.h>

#include "bench/generated_documents.h"
#include "document/document.h"
#include "scheduler/scheduler.h"
#include "validator/validator.h"

namespace gamdok {
namespace {

using bench::make_document;
using bench::numbered;
using bench::Size;
using bench::SCHOOL;
using bench::STRESS;

void time_runs(benchmark::State& state, const json& document) {
  for (auto _ : state) {
    json result = run_algorithm(document, 1);
    if (result["success"] != true) {
      state.SkipWithError(result.dump().c_str());
      break;
    }
    benchmark::DoNotOptimize(result);
  }
}

void run_algorithm_on(benchmark::State& state, const Size& size) { time_runs(state, make_document(size)); }

// The document of `size` with its run's assignments in place; null after
// reporting the error when the run fails.
json assigned_document(benchmark::State& state, const Size& size) {
  json document = make_document(size);
  json result = run_algorithm(document, 1);
  if (result["success"] != true) {
    state.SkipWithError(result.dump().c_str());
    return nullptr;
  }
  document["assignments"] = std::move(result["assignments"]);
  return document;
}

// What the bridge's revalidate does after a run: summarize the document
// with the run's assignments in place.
void revalidate_on(benchmark::State& state, const Size& size) {
  const json document = assigned_document(state, size);
  if (document.is_null()) return;
  const json& config = document["config"];
  for (auto _ : state) {
    json validation = summarize(document["teachers"], document["periods"], document["assignments"],
                                document["classSubjects"], config["rules"], config, json::array());
    benchmark::DoNotOptimize(validation);
  }
}

// What the bridge's check_manual_change does for a swap by hand: the first
// two teachers' cells of the first period exchanged, judged against the
// plan before.
void check_change_on(benchmark::State& state, const Size& size) {
  const json document = assigned_document(state, size);
  if (document.is_null()) return;
  const json& config = document["config"];
  const json& before = document["assignments"];
  json after = before;
  const std::string period = document["periods"][0]["id"];
  std::swap(after[numbered("t", 0)][period], after[numbered("t", 1)][period]);
  for (auto _ : state) {
    auto problems = new_problems(document["teachers"], document["periods"], before, after, document["classSubjects"],
                                 config["rules"], config);
    benchmark::DoNotOptimize(problems);
  }
}

// What the bridge's cell_problems does after each validation.
void cell_problems_on(benchmark::State& state, const Size& size) {
  const json document = assigned_document(state, size);
  if (document.is_null()) return;
  const json& config = document["config"];
  for (auto _ : state) {
    auto cells = cell_problems(document["teachers"], document["periods"], document["assignments"],
                               document["classSubjects"], config["rules"], config);
    benchmark::DoNotOptimize(cells);
  }
}

// One period per subject, each with a subject of its own, a single class
// and a teacher per subject: the run's cost per subject should stay flat as
// the number of subjects grows.
void distinct_subjects(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  json document = EMPTY_DATA;
  document["config"]["grades"] = {1};
  document["config"]["classes"]["1"] = 1;
  document["config"]["invigCounts"]["1"] = {{"class", 1}};
  for (int p = 0; p < count; ++p) {
    const std::string id = numbered("p", p);
    document["periods"].push_back({{"id", id}, {"date", "2025-07-10"}, {"name", std::to_string(p + 1) + "교시"}});
    document["classSubjects"][id]["1"] = numbered("과목", p);
  }
  for (int t = 0; t < 4; ++t) {
    document["teachers"].push_back(
        {{"id", numbered("t", t)}, {"name", numbered("교사", t)}, {"subject", numbered("과목", t)}, {"isMain", true}, {"maxPeriods", count}});
  }
  document["config"]["rules"] = {{"excludeSameClass", false}};
  time_runs(state, document);
  state.SetComplexityN(count);
}

BENCHMARK_CAPTURE(run_algorithm_on, school, SCHOOL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run_algorithm_on, stress, STRESS)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(revalidate_on, school, SCHOOL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(revalidate_on, stress, STRESS)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(check_change_on, school, SCHOOL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(check_change_on, stress, STRESS)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(cell_problems_on, school, SCHOOL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(cell_problems_on, stress, STRESS)->Unit(benchmark::kMillisecond);
BENCHMARK(distinct_subjects)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace gamdok
