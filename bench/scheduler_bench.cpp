// The automatic assignment and the revalidation of its result, on a
// school-sized document and on a stress document.
#include <string>

#include <benchmark/benchmark.h>

#include "bench/generated_documents.h"
#include "document/document.h"
#include "scheduler/scheduler.h"
#include "validator/validator.h"

namespace gamdok {
namespace {

using bench::make_document;
using bench::Size;
using bench::SCHOOL;
using bench::STRESS;

void run_algorithm_on(benchmark::State& state, const Size& size) {
  const json document = make_document(size);
  for (auto _ : state) {
    json result = run_algorithm(document, 1);
    if (result["success"] != true) {
      state.SkipWithError(result.dump().c_str());
      break;
    }
    benchmark::DoNotOptimize(result);
  }
}

// What the bridge's revalidate does after a run: summarize the document
// with the run's assignments in place.
void revalidate_on(benchmark::State& state, const Size& size) {
  json document = make_document(size);
  json result = run_algorithm(document, 1);
  if (result["success"] != true) {
    state.SkipWithError(result.dump().c_str());
    return;
  }
  document["assignments"] = std::move(result["assignments"]);
  const json& config = document["config"];
  for (auto _ : state) {
    json validation = summarize(document["teachers"], document["periods"], document["assignments"],
                                document["classSubjects"], config["rules"], config, json::array());
    benchmark::DoNotOptimize(validation);
  }
}

BENCHMARK_CAPTURE(run_algorithm_on, school, SCHOOL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run_algorithm_on, stress, STRESS)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(revalidate_on, school, SCHOOL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(revalidate_on, stress, STRESS)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gamdok
