// Reading and writing project documents. Reading must grow linearly with the
// text: the 10 MB runs should take about ten times the 1 MB ones (compare the
// bytes_per_second counters), for long lists of records, lists of many tiny
// records and maps of many keys alike.
#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "document/document.h"
#include "document/file_io.h"

namespace gamdok {
namespace {

constexpr std::size_t MB = 1 << 20;

void return_free_memory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

std::string text(std::int64_t n) { return std::to_string(n); }

// A roster of teacher records, as many as fill `bytes` of text.
std::string roster_text(std::size_t bytes) {
  json document = EMPTY_DATA;
  json& teachers = document["teachers"];
  std::size_t size = 0;
  for (std::int64_t i = 0; size < bytes; ++i) {
    json teacher = {{"id", "t" + text(i)},       {"name", "교사" + text(i)}, {"subject", "국어"},
                    {"homeroom", "1-" + text(i % 12 + 1)}, {"isMain", true},   {"isSub", true},
                    {"isHallway", i % 2 == 0},   {"maxPeriods", 0}};
    size += to_document_text(teacher).size() + 6;
    teachers.push_back(std::move(teacher));
  }
  return to_document_text(document);
}

// A list of one-key records, as many as fill `bytes` of compact text: the
// most containers a megabyte can hold.
std::string tiny_records_text(std::size_t bytes) {
  std::string out = "[";
  for (std::int64_t i = 0; out.size() < bytes; ++i) out += (i == 0 ? "" : ",") + ("{\"n\":" + text(i % 10) + "}");
  return out + "]";
}

// One map of keys, as many as fill `bytes` of text.
std::string wide_map_text(std::size_t bytes) {
  json document = EMPTY_DATA;
  json& assignments = document["assignments"];
  std::size_t size = 0;
  for (std::int64_t i = 0; size < bytes; ++i) {
    std::string key = "teacher-" + text(i);
    size += key.size() + 16;
    assignments[key] = "1-" + text(i % 12 + 1) + "(정)";
  }
  return to_document_text(document);
}

// Each read starts with the freed memory of the last one given back to the
// system, as at a program's first read. Without that, the C library keeps
// the pages of a small document for the next read and returns those of a
// large one, and the 1 MB and 10 MB runs would time a warm read against a
// cold one.
void read_cold(benchmark::State& state, const std::string& document_text) {
  for (auto _ : state) {
    state.PauseTiming();
    return_free_memory();
    state.ResumeTiming();
    benchmark::DoNotOptimize(parse_document(document_text));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document_text.size()));
}

void read(benchmark::State& state, const std::string& document_text) {
  for (auto _ : state) benchmark::DoNotOptimize(parse_document(document_text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document_text.size()));
}

void BM_ReadRoster(benchmark::State& state) {
  read_cold(state, roster_text(static_cast<std::size_t>(state.range(0)) * MB));
}
BENCHMARK(BM_ReadRoster)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_ReadTinyRecords(benchmark::State& state) {
  read_cold(state, tiny_records_text(static_cast<std::size_t>(state.range(0)) * MB));
}
BENCHMARK(BM_ReadTinyRecords)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_ReadWideMap(benchmark::State& state) {
  read_cold(state, wide_map_text(static_cast<std::size_t>(state.range(0)) * MB));
}
BENCHMARK(BM_ReadWideMap)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// The sample school with a duty for every teacher in every period, as after
// an assignment run.
json school_document() {
  json document = parse_document(read_file(GAMDOK_SOURCE_DIR "/examples/school.json"));
  json& assignments = document["assignments"];
  for (const json& teacher : document["teachers"]) {
    json& row = assignments[teacher["id"].get<std::string>()];
    for (const json& period : document["periods"]) row[period["id"].get<std::string>()] = "1-1(정)";
  }
  return document;
}

void BM_ReadSchool(benchmark::State& state) { read(state, to_document_text(school_document())); }
BENCHMARK(BM_ReadSchool)->Unit(benchmark::kMicrosecond);

void BM_WriteSchool(benchmark::State& state) {
  const json document = school_document();
  for (auto _ : state) benchmark::DoNotOptimize(to_document_text(document));
}
BENCHMARK(BM_WriteSchool)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gamdok
