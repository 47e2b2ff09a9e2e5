// The shared table of seat cases (seat_cases.json), which the pages' browser
// test reads as well: an assignment run must fill exactly the seats the
// pages count for a period, and refuse a shortage with the pages' figures.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_table.h"
#include "scheduler/scheduler.h"

namespace gamdok {
namespace {

// A roster of `count` teachers who may take every duty.
json able_teachers(std::size_t count) {
  json teachers = json::array();
  for (std::size_t i = 0; i < count; ++i) {
    teachers.push_back({{"id", "t" + std::to_string(i)},
                        {"name", "교사" + std::to_string(i)},
                        {"isMain", true},
                        {"isSub", true},
                        {"isHallway", true},
                        {"isSeparated", true},
                        {"isSpecial", true}});
  }
  return teachers;
}

TEST(SeatCases, ARunFillsTheSeatsOfTheSharedTable) {
  for (const json& row : read_case_table("seat_cases.json", "seats")) {
    SCOPED_TRACE(row.at("what").get<std::string>());
    std::vector<std::string> expected = row.at("labels");
    const json doc = {{"config", row.at("config")},
                      {"periods", json::array({{{"id", "P"}, {"date", "2025-07-01"}, {"name", "1교시"}}})},
                      {"classSubjects", {{"P", row.at("subjects")}}},
                      {"teachers", able_teachers(expected.size() + 2)},
                      {"assignments", json::object()}};
    const json result = run_algorithm(doc, 1);
    ASSERT_TRUE(result.at("success").get<bool>()) << result.dump();
    std::vector<std::string> filled;
    for (const auto& [teacher, labels] : result.at("assignments").items()) {
      if (labels.contains("P")) filled.push_back(labels.at("P"));
    }
    std::sort(filled.begin(), filled.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filled, expected);
  }
}

TEST(SeatCases, ARunRefusesTheShortagesOfTheSharedTable) {
  for (const json& row : read_case_table("seat_cases.json", "capacity")) {
    SCOPED_TRACE(row.at("what").get<std::string>());
    const json result = run_algorithm(row.at("doc"), 1);
    ASSERT_EQ(result.value("error_type", ""), "CAPACITY") << result.dump();
    EXPECT_EQ(result.at("validation").at("required"), row.at("required"));
    EXPECT_EQ(result.at("validation").at("available"), row.at("available"));
  }
}

}  // namespace
}  // namespace gamdok
