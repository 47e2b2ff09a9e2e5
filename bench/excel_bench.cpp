// The result workbook of a school-sized exam, the peak memory of a large
// one's, and the import of a school-sized roster.
#include <cstdio>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "document/document.h"
#include "document/file_io.h"
#include "excel/excel.h"
#include "heap_counter.h"

namespace gamdok {
namespace {

namespace fs = std::filesystem;

// The size of an exam: every class room has a main and a second invigilator
// and every grade its hallway posts in every period; the duties go round the
// teachers.
struct ExamShape {
  int grades, classes, hallway_posts, days, periods_per_day, teachers;
};

constexpr ExamShape SCHOOL = {3, 10, 2, 4, 4, 120};
// About 26 MB of document text: 900,000 labels, one per teacher and period.
constexpr ExamShape LARGE = {3, 500, 2, 75, 4, 3006};
constexpr int ROSTER_TEACHERS = 300;

// `prefix` followed by the decimal digits of `n`.
std::string numbered(std::string prefix, int n) {
  prefix += std::to_string(n);
  return prefix;
}

// "2025-MM-DD" of day `day` counted from 0, 28 days a month.
std::string exam_date(int day) {
  char text[32];
  std::snprintf(text, sizeof text, "2025-%02d-%02d", 1 + day / 28, 1 + day % 28);
  return text;
}

json exam_document(const ExamShape& shape) {
  json doc = json::object();
  doc["periods"] = json::array();
  for (int day = 0; day < shape.days; ++day) {
    for (int p = 1; p <= shape.periods_per_day; ++p) {
      doc["periods"].push_back({{"id", numbered("p", day * 10 + p)}, {"date", exam_date(day)}, {"name", numbered("", p) + "교시"}});
    }
  }
  doc["teachers"] = json::array();
  doc["assignments"] = json::object();
  for (int t = 0; t < shape.teachers; ++t) {
    doc["teachers"].push_back({{"id", numbered("t", t)}, {"name", numbered("교사", t)}});
    doc["assignments"][numbered("t", t)] = json::object();
  }
  int next = 0;
  for (const json& period : doc["periods"]) {
    auto give = [&](const std::string& label) {
      doc["assignments"][numbered("t", next++ % shape.teachers)][period["id"].get<std::string>()] = label;
    };
    for (int g = 1; g <= shape.grades; ++g) {
      for (int c = 1; c <= shape.classes; ++c) {
        give(numbered(numbered("", g) + "-", c) + "(정)");
        give(numbered(numbered("", g) + "-", c) + "(부)");
      }
      for (int post = 1; post <= shape.hallway_posts; ++post) give(numbered(numbered("", g) + "학년(복", post) + ")");
    }
  }
  return doc;
}

fs::path bench_path(const std::string& name) { return fs::temp_directory_path() / ("gamdok-bench-" + name); }

void BM_WriteResult(benchmark::State& state) {
  const json doc = exam_document(SCHOOL);
  const fs::path path = bench_path("result.xlsx");
  for (auto _ : state) write_result(doc, path);
  fs::remove(path);
}
BENCHMARK(BM_WriteResult)->Unit(benchmark::kMillisecond);

// The peak of the heap while a large document is exported, over what the
// document itself holds. Run it alone to read the process's own peak as well
// (/usr/bin/time -v excel_bench --benchmark_filter=Large).
void BM_WriteResultLarge(benchmark::State& state) {
  const json doc = exam_document(LARGE);
  const fs::path path = bench_path("large.xlsx");
  for (auto _ : state) {
    heap::reset_peak();
    write_result(doc, path);
    state.counters["peak_heap_MB"] = static_cast<double>(heap::peak_above_start()) / 1e6;
  }
  state.counters["document_MB"] = static_cast<double>(to_document_text(doc).size()) / 1e6;
  state.counters["book_MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
  fs::remove(path);
}
BENCHMARK(BM_WriteResultLarge)->Unit(benchmark::kMillisecond)->Iterations(1);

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
