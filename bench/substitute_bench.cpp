// Substitution on generated documents: a plan made by the optimizer, then a
// teacher absent from six (or sixteen) of their duties.
// Counters: vacated seats, seats left empty, other seats changed, and
// whether chains (1) or the optimizer (2) were needed.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/generated_documents.h"
#include "optimizer/optimizer.h"
#include "optimizer/substitute.h"

namespace gamdok {
namespace {

// The planned document with its first teacher of at least `duties` duties
// absent from the first `duties` of them.
json absent_after_plan(const bench::Size& size, std::size_t duties) {
  json document = bench::make_document(size);
  OptimizeOptions options;
  options.from_plan = false;
  document["assignments"] = optimize(document, options).assignments;
  for (const auto& [id, labels] : document["assignments"].items()) {
    if (labels.size() < duties) continue;
    std::vector<std::string> periods;
    for (const auto& [period_id, label] : labels.items()) {
      if (periods.size() < duties) periods.push_back(period_id);
    }
    return with_absence(std::move(document), id, periods);
  }
  return document;
}

void substitute_on(benchmark::State& state, const bench::Size& size, std::size_t duties) {
  const json document = absent_after_plan(size, duties);
  Substitution result;
  for (auto _ : state) {
    result = substitute(document, {});
    benchmark::DoNotOptimize(result);
  }
  state.counters["vacated"] = static_cast<double>(result.vacated);
  state.counters["uncovered"] = static_cast<double>(result.uncovered);
  state.counters["extra"] = static_cast<double>(result.extra_changes);
  state.counters["chain"] = result.method == "chain" ? 1 : result.method == "optimizer" ? 2 : 0;
}

BENCHMARK_CAPTURE(substitute_on, school, bench::SCHOOL, 6)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(substitute_on, tight, bench::TIGHT, 6)->Unit(benchmark::kMillisecond);
// Most of a tight plan's teacher's duties: free teachers run out.
BENCHMARK_CAPTURE(substitute_on, tight_16, bench::TIGHT, 16)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gamdok
