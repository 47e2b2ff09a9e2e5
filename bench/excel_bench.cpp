// The result workbook of a school-sized exam and the import of a
// school-sized roster.
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "document/document.h"
#include "document/file_io.h"
#include "excel/excel.h"

namespace gamdok {
namespace {

namespace fs = std::filesystem;

constexpr int GRADES = 3;
constexpr int CLASSES = 10;
constexpr int HALLWAY_POSTS = 2;
constexpr int DAYS = 4;
constexpr int PERIODS_PER_DAY = 4;
constexpr int TEACHERS = 120;
constexpr int ROSTER_TEACHERS = 300;

// `prefix` followed by the decimal digits of `n`.
std::string numbered(std::string prefix, int n) {
  prefix += std::to_string(n);
  return prefix;
}

// Every class room has a main and a second invigilator and every grade two
// hallway posts in every period; the duties go round the teachers.
json school_document() {
  json doc = json::object();
  doc["periods"] = json::array();
  for (int day = 0; day < DAYS; ++day) {
    for (int p = 1; p <= PERIODS_PER_DAY; ++p) {
      doc["periods"].push_back({{"id", numbered("p", day * 10 + p)},
                                {"date", numbered("2025-03-1", day)},
                                {"name", numbered("", p) + "교시"}});
    }
  }
  doc["teachers"] = json::array();
  doc["assignments"] = json::object();
  for (int t = 0; t < TEACHERS; ++t) {
    doc["teachers"].push_back({{"id", numbered("t", t)}, {"name", numbered("교사", t)}});
    doc["assignments"][numbered("t", t)] = json::object();
  }
  int next = 0;
  for (const json& period : doc["periods"]) {
    auto give = [&](const std::string& label) {
      doc["assignments"][numbered("t", next++ % TEACHERS)][period["id"].get<std::string>()] = label;
    };
    for (int g = 1; g <= GRADES; ++g) {
      for (int c = 1; c <= CLASSES; ++c) {
        give(numbered(numbered("", g) + "-", c) + "(정)");
        give(numbered(numbered("", g) + "-", c) + "(부)");
      }
      for (int post = 1; post <= HALLWAY_POSTS; ++post) give(numbered(numbered("", g) + "학년(복", post) + ")");
    }
  }
  return doc;
}

fs::path bench_path(const std::string& name) { return fs::temp_directory_path() / ("gamdok-bench-" + name); }

void BM_WriteResult(benchmark::State& state) {
  const json doc = school_document();
  const fs::path path = bench_path("result.xlsx");
  for (auto _ : state) write_result(doc, path);
  fs::remove(path);
}
BENCHMARK(BM_WriteResult)->Unit(benchmark::kMillisecond);

// A roster of ROSTER_TEACHERS rows, written as the template with that many
// sample teachers.
void BM_ReadTeachers(benchmark::State& state) {
  json teachers = json::array();
  for (int t = 0; t < ROSTER_TEACHERS; ++t) {
    teachers.push_back({{"name", "김"},
                        {"subject", t % 2 == 0 ? "국어" : "수학"},
                        {"homeroom", numbered(numbered("", t % 3 + 1) + "학년 ", t % 10 + 1) + "반"},
                        {"notes", "비고"}});
  }
  const fs::path sample = bench_path("sample.json");
  const fs::path path = bench_path("roster.xlsx");
  write_file_atomically(sample, to_document_text(json{{"teachers", teachers}}));
  write_template(path, sample);
  for (auto _ : state) benchmark::DoNotOptimize(read_teachers(path));
  fs::remove(sample);
  fs::remove(path);
}
BENCHMARK(BM_ReadTeachers)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gamdok
