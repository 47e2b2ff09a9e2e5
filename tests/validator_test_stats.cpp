// build_stats and summarize: counts, weights, order, rounding.
#include "validator/validator.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace gamdok {
namespace {

// Teachers "t0", "t1", ... holding `counts[i]` labels each, in periods that
// are not in any period list: statistics count them all the same.
struct Roster {
  json teachers = json::array();
  json assignments = json::object();

  explicit Roster(const std::vector<int>& counts) {
    for (std::size_t i = 0; i < counts.size(); ++i) {
      const std::string id = "t" + std::to_string(i);
      teachers.push_back({{"id", id}, {"name", id}});
      // A teacher with count 0 still gets an entry, an empty one, so the tests cover teachers who
      // are listed but hold no labels.
      assignments[id] = json::object();
      // The period keys p0, p1 and so on must differ, or a later label would overwrite an earlier
      // one and the count would fall short.
      for (int n = 0; n < counts[i]; ++n) assignments[id]["p" + std::to_string(n)] = "1-1(정)";
    }
  }

  // Leaves out the last argument of summarize, so the record shows the default for shortage.
  json summary() const {
    return summarize(teachers, json::array(), assignments, json::object(), json::object(), json::object(),
                     json::array());
  }
};

// Joins the keys in iteration order, each followed by a space, so expected strings end in a space
// too.
std::string keys_of(const json& record) {
  std::string keys;
  for (const auto& [key, value] : record.items()) keys += key + " ";
  return keys;
}

TEST(Summarize, SpreadOfCounts) {
  // Thirteen teachers with 2 labels and seven with 3 give 26 + 21 = 47, a mean of 2.35.
  std::vector<int> forty_seven_over_twenty(13, 2);
  forty_seven_over_twenty.resize(20, 3);
  struct Case {
    const char* label;
    std::vector<int> counts;
    // Held as json so that a case can tell the integer 0 from a floating-point value such as 3.0.
    json avg, std_dev, max, min;
  };
  // The deviation divides by n - 1. For 2, 2, 2, 3 the squared distances from 2.25 add up to 0.75,
  // and 0.75 / 3 = 0.25 has the root 0.5. For 2 and 4 it is the root of 2 / 1, rounded to 1.41.
  // Teachers without labels enter neither the mean nor the minimum.
  const Case cases[] = {
      {"nobody works", {0, 0}, 0, 0, 0, 0},
      {"one teacher works", {0, 3, 0}, 3.0, 0, 3, 3},
      {"2, 2, 2, 3: mean 2.25 rounds to even", {2, 2, 2, 3}, 2.2, 0.5, 3, 2},
      {"1, 2, 3, 5: mean 2.75 rounds to even", {1, 2, 3, 5}, 2.8, 1.71, 5, 1},
      {"2 and 4", {2, 4}, 3.0, 1.41, 4, 2},
      {"47 over 20 lies above 2.35", forty_seven_over_twenty, 2.4, 0.49, 3, 2},
      {"teachers without labels give no count", {0, 1, 0, 3}, 2.0, 1.41, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const json record = Roster(c.counts).summary();
    // dump() tells the integer 0 from the number 0.0.
    EXPECT_EQ(record["avg"].dump(), c.avg.dump());
    EXPECT_EQ(record["std_dev"].dump(), c.std_dev.dump());
    // Unlike the dump() comparisons, json equality treats 3 and 3.0 as equal, so only the value of
    // max and min is pinned.
    EXPECT_EQ(record["max"], c.max);
    EXPECT_EQ(record["min"], c.min);
  }
}

TEST(Summarize, RecordKeysAndPassedValues) {
  Roster roster({1});
  const json logs = json::parse(R"~(["완화 1단계"])~");
  const json record = summarize(roster.teachers, json::array(), roster.assignments, json::object(), json::object(),
                                json::object(), logs, true);
  // The key order is part of the expected output and isn't alphabetical, so the record must keep
  // insertion order.
  EXPECT_EQ(keys_of(record), "shortage logs avg std_dev max min stats verify ");
  EXPECT_EQ(record["shortage"], true);
  EXPECT_EQ(record["logs"], logs);
  EXPECT_EQ(record["verify"]["checks"].size(), 11u);
  EXPECT_EQ(roster.summary()["shortage"], false);
}

TEST(BuildStats, ColumnsByRoleClass) {
  const json teachers = json::parse(R"~([{"id": "t1", "name": "김", "isAbsentAll": true}, {"id": 2, "name": "이"}])~");
  // Of t1's ten labels, "-" and the empty one don't count, which leaves a total of 8. The six role
  // columns add up to the same 8. Being absent for the whole exam doesn't remove labels from the
  // statistics.
  const json assignments = json::parse(R"~({
    "t1": {"a": "1-2(정)", "b": "1-2(수)", "c": "1-2", "d": "2학년(특수)(부)", "e": "3학년(복2)",
           "f": "2학년(분리)", "g": "1-1(수업)", "h": "2학년(특수)", "i": "-", "j": ""},
    "2": {"a": "1-1(정)"}
  })~");
  const Statistics stats = build_stats(teachers, assignments, json::object());
  // The id 2 is no text and finds no labels under the key "2".
  const json expected = json::parse(R"~([
    {"name": "김", "total": 8, "workload": 29, "main": 3, "sub": 1, "hall": 1, "sep": 1, "cls": 1, "sp": 1},
    {"name": "이", "total": 0, "workload": 0, "main": 0, "sub": 0, "hall": 0, "sep": 0, "cls": 0, "sp": 0}
  ])~");
  EXPECT_EQ(stats.rows.dump(), expected.dump());  // dump() compares the key order too
  // Only teachers with labels appear here, so the second row adds no 0.
  EXPECT_EQ(stats.counts, std::vector<std::int64_t>{8});
}

TEST(BuildStats, Weights) {
  struct Case {
    const char* label;
    const char* rules;
    std::int64_t workload;
  };
  // Two main invigilations and one class supervision.
  const json assignments = json::parse(R"~({"t": {"a": "1-1(정)", "b": "1-2(정)", "c": "1-1(수업)"}})~");
  // The defaults give 2 * 5 + 1 = 11. Text is read as a number and a fraction is cut off, so 2 *
  // 10 + 2 = 22. A negative weight is allowed and can pull the sum below zero: 10 - 30 = -20.
  const Case cases[] = {
      {"defaults", "{}", 11},
      {"text and fraction", R"~({"fatigueMain": " 10 ", "fatigueClass": 2.9})~", 22},
      {"negative weight", R"~({"fatigueClass": -30})~", -20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Statistics stats =
        build_stats(json::parse(R"~([{"id": "t", "name": "김"}])~"), assignments, json::parse(c.rules));
    EXPECT_EQ(stats.rows[0]["total"], 3);
    EXPECT_EQ(stats.rows[0]["workload"], c.workload);
  }
}

TEST(BuildStats, StableDescendingOrder) {
  // A: workload 10, total 2. B: workload 9, total 4. C and D: workload 5, total 1.
  const json teachers = json::parse(R"~([{"id": "C", "name": "C"}, {"id": "A", "name": "A"},
    {"id": "D", "name": "D"}, {"id": "B", "name": "B"}, {"id": "E", "name": "E"}])~");
  const json assignments = json::parse(R"~({
    "A": {"a": "1-1(정)", "b": "1-2(정)"},
    "B": {"a": "1-1(부)", "b": "1-2(부)", "c": "1-1(수업)", "d": "1학년(복)"},
    "C": {"a": "1-3(정)"},
    "D": {"a": "1-4(정)"}
  })~");
  struct Case {
    const char* rules;
    const char* order;
  };
  // By workload the order is 10, 9, 5, 5, 0; by total it is 4, 2, 1, 1, 0. A missing strategy acts
  // like FATIGUE, but an explicit null sorts by count. C and D tie either way and keep their list
  // order, and E comes last without any labels.
  const Case cases[] = {
      {"{}", "A B C D E "},
      {R"~({"balanceStrategy": "FATIGUE"})~", "A B C D E "},
      {R"~({"balanceStrategy": "COUNT"})~", "B A C D E "},
      {R"~({"balanceStrategy": null})~", "B A C D E "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rules);
    std::string order;
    // Binding the loop to the rows member keeps the whole returned Statistics alive. Chaining a
    // further call such as items() onto it would lose that before C++23.
    for (const json& row : build_stats(teachers, assignments, json::parse(c.rules)).rows) {
      order += row["name"].get<std::string>() + " ";
    }
    EXPECT_EQ(order, c.order);
  }
}

TEST(BuildStats, FailsOnUnreadableInput) {
  struct Case {
    const char* label;
    const char* teachers;
    const char* rules;
    const char* error;
  };
  // The weight cases pass no teachers, so weights must be read even when there is nobody to weigh.
  // In the overflow case the weight itself fits into 64 bits, but two main labels make 10^19,
  // above the limit of about 9.22 * 10^18.
  const Case cases[] = {
      {"teacher without id", R"~([{"name": "김"}])~", "{}", "id가 없는 교사가 있습니다."},
      {"teacher without name", R"~([{"id": "t"}])~", "{}", "이름(name)이 없는 교사가 있습니다 (id: t)."},
      {"null weight", R"~([])~", R"~({"fatigueSub": null})~", "'fatigueSub' 값을 정수로 읽을 수 없습니다: null"},
      {"weight that is no number", R"~([])~", R"~({"fatigueSp": "많이"})~",
       "'fatigueSp' 값을 정수로 읽을 수 없습니다: \"많이\""},
      {"workload beyond 64 bits", R"~([{"id": "t", "name": "김"}])~", R"~({"fatigueMain": 5000000000000000000})~",
       "업무량 가중치(fatigue...)가 너무 커서 업무량을 계산할 수 없습니다."},
  };
  const json assignments = json::parse(R"~({"t": {"a": "1-1(정)", "b": "1-2(정)"}})~");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      build_stats(json::parse(c.teachers), assignments, json::parse(c.rules));
      // Reached only if build_stats returns normally; without it a case that fails to throw would
      // pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
}

}  // namespace
}  // namespace gamdok
