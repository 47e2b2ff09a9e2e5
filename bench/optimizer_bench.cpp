// The plan optimizer on generated documents: how fast the construction
// gives a complete plan, and how close to the peak's lower bound a time
// budget gets. Counters: empty seats, peak, bound, spread, steps.
#include <benchmark/benchmark.h>

#include "bench/generated_documents.h"
#include "optimizer/optimizer.h"

namespace gamdok {
namespace {

void optimize_on(benchmark::State& state, const bench::Size& size, double seconds, std::uint64_t steps) {
  const json document = bench::make_document(size);
  OptimizeOptions options;
  options.seconds = seconds;
  options.steps = steps;
  Optimized result;
  for (auto _ : state) {
    result = optimize(document, options);
    benchmark::DoNotOptimize(result);
  }
  state.counters["empty"] = static_cast<double>(result.score.empty);
  state.counters["messages"] = static_cast<double>(result.score.messages);
  state.counters["peak"] = static_cast<double>(result.score.peak);
  state.counters["bound"] = static_cast<double>(result.peak_bound.value_or(0));
  state.counters["spread"] = static_cast<double>(result.score.spread);
  state.counters["steps"] = static_cast<double>(result.steps);
}

// Construction alone: the first complete plan.
BENCHMARK_CAPTURE(optimize_on, school_construct, bench::SCHOOL, 1.0, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(optimize_on, tight_construct, bench::TIGHT, 1.0, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(optimize_on, stress_construct, bench::STRESS, 1.0, 0)->Unit(benchmark::kMillisecond);
// With a time budget.
BENCHMARK_CAPTURE(optimize_on, school_1s, bench::SCHOOL, 1.0, UINT64_MAX)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(optimize_on, tight_1s, bench::TIGHT, 1.0, UINT64_MAX)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(optimize_on, stress_10s, bench::STRESS, 10.0, UINT64_MAX)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace gamdok
