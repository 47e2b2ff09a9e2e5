// The automatic assignment and the revalidation of its result, on a
// school-sized document and on a stress document.
#include <string>

#include <benchmark/benchmark.h>

#include "document/document.h"
#include "scheduler/scheduler.h"
#include "validator/validator.h"

namespace gamdok {
namespace {

struct Size {
  int teachers;
  int classes;  // per grade, for grades 1 to 3
  int periods;  // four a day
};

constexpr Size SCHOOL = {150, 15, 20};
constexpr Size STRESS = {1000, 60, 40};

const char* const SUBJECTS[] = {"국어",     "수학",   "영어", "한국사", "통합사회",
                                "통합과학", "물리학", "화학", "정보",   "한문"};
constexpr int SUBJECT_COUNT = sizeof SUBJECTS / sizeof *SUBJECTS;

std::string text(int n) { return std::to_string(n); }

// `prefix` followed by `n`; appending spares GCC 12 a false -Wrestrict.
std::string numbered(std::string prefix, int n) { return prefix.append(text(n)); }

// Two invigilators per class, a special room and two hallway posts per
// grade, a separated room in grade 2; every fifth period grade 3 has
// classes instead of an exam. Teachers teach the subjects in turn, the
// first ones hold the homerooms, every fourth may take special and
// separated rooms, and every tenth is away for the first period.
json make_document(const Size& size) {
  json document = EMPTY_DATA;
  json& config = document["config"];
  for (int grade = 1; grade <= 3; ++grade) {
    const std::string g = text(grade);
    config["grades"].push_back(grade);
    config["classes"][g] = size.classes;
    config["special"][g] = 1;
    config["separated"][g] = grade == 2 ? 1 : 0;
    config["hallways"][g] = 2;
    config["invigCounts"][g] = {{"class", 2}, {"special", 1}, {"separated", 1}};
  }
  config["rules"] = {{"maxConsecutive", 3}};

  for (int p = 0; p < size.periods; ++p) {
    const std::string id = numbered("p", p);
    document["periods"].push_back(
        {{"id", id}, {"date", numbered("2025-07-", 10 + p / 4)}, {"name", text(p % 4 + 1) + "교시"}});
    for (int grade = 1; grade <= 3; ++grade) {
      const bool classes = grade == 3 && p % 5 == 4;
      document["classSubjects"][id][text(grade)] = classes ? "수업" : SUBJECTS[(p + grade) % SUBJECT_COUNT];
    }
  }

  for (int t = 0; t < size.teachers; ++t) {
    json teacher = {{"id", numbered("t", t)},
                    {"name", numbered("교사", t)},
                    {"subject", SUBJECTS[t % SUBJECT_COUNT]},
                    {"isMain", true},
                    {"isSub", true},
                    {"isHallway", true},
                    {"isSeparated", t % 4 == 0},
                    {"isSpecial", t % 4 == 0}};
    if (t < 3 * size.classes) teacher["homeroom"] = numbered(text(t / size.classes + 1) + "-", t % size.classes + 1);
    if (t % 10 == 9) teacher["absences"]["p0"] = {{"type", "ALL"}};
    document["teachers"].push_back(std::move(teacher));
  }
  return document;
}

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
    document["periods"].push_back({{"id", id}, {"date", "2025-07-10"}, {"name", text(p + 1) + "교시"}});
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
BENCHMARK(distinct_subjects)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace gamdok
