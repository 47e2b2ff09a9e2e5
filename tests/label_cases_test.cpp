// The shared table of label cases (label_cases.json), which the pages'
// browser test reads as well: the program's label grammar and rule check
// must give every row, so that the screen and the program cannot judge a
// label differently.

#include "labels/labels.h"

#include <string>

#include <gtest/gtest.h>

#include "case_table.h"

namespace gamdok {
namespace {

json read_table(const char* part) { return read_case_table("label_cases.json", part); }

TEST(LabelCases, EveryRowOfTheSharedTable) {
  const json cases = read_table("cases");
  ASSERT_GT(cases.size(), 20u);
  for (const json& row : cases) {
    const std::string label = row.at(0);
    SCOPED_TRACE(label);
    const ParsedLabel parsed = parse_label(label);
    EXPECT_EQ(parsed.area, row.at(1).get<std::string>());
    EXPECT_EQ(parsed.mark, row.at(2).get<std::string>());
    EXPECT_EQ(std::string(role_key(label)), row.at(3).get<std::string>());
    EXPECT_EQ(grade_of(parsed.area), row.at(4).get<std::string>());
  }
}

TEST(LabelCases, RoleClassesOfTheSharedTable) {
  json roles = json::array();
  for (const RoleClass& role : ROLE_COL) roles.push_back({role.mark, role.column, role.weight_key, role.default_weight});
  EXPECT_EQ(roles, read_table("roles"));
}

TEST(LabelCases, EveryDutyOfTheSharedTable) {
  for (const json& row : read_table("duties")) {
    SCOPED_TRACE(row.dump());
    EXPECT_EQ(duty_label(row.at(0)) != nullptr, row.at(1).get<bool>());
  }
}

TEST(LabelCases, EveryRuleCheckOfTheSharedTable) {
  const json checks = read_table("checks");
  ASSERT_GT(checks.size(), 10u);
  for (const json& check : checks) {
    SCOPED_TRACE(check.dump());
    json found = json::array();
    for (const Problem& problem :
         check_label(check.at("teacher"), "P", check.at("label").get<std::string>(), check.at("classSubjects"), check.at("rules"))) {
      found.push_back({problem.category, problem.message});
    }
    EXPECT_EQ(found, check.at("problems"));
  }
}

}  // namespace
}  // namespace gamdok
