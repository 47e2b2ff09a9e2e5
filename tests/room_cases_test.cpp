// The shared table of room-order cases (room_cases.json), which the pages'
// browser test reads as well: the result workbook's per-class sheet and the
// pages' per-room view order areas and entries alike.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_table.h"
#include "excel/area_order.h"

namespace gamdok {
namespace {

TEST(RoomCases, AreasInTheOrderOfTheSharedTable) {
  for (const json& row : read_case_table("room_cases.json", "areas")) {
    SCOPED_TRACE(row.dump());
    std::vector<std::string> areas = row.at(0);
    std::stable_sort(areas.begin(), areas.end(),
                     [](const std::string& a, const std::string& b) { return excel::NaturalKey(a) < excel::NaturalKey(b); });
    EXPECT_EQ(areas, row.at(1).get<std::vector<std::string>>());
  }
}

TEST(RoomCases, EntriesInTheOrderOfTheSharedTable) {
  for (const json& row : read_case_table("room_cases.json", "entries")) {
    SCOPED_TRACE(row.dump());
    std::vector<std::string> entries = row.at(0);
    excel::sort_entries(entries);
    EXPECT_EQ(entries, row.at(1).get<std::vector<std::string>>());
  }
}

}  // namespace
}  // namespace gamdok
