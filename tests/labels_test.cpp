/*
 * Checks the label and period-name parsers against tables of input and expected result. A label is
 * split by parse_label into area and mark; role_key works from the whole label, while grade_of
 * takes the area that the split produced. Period names yield a number, which sort_periods then
 * uses to order periods within a date.
 */
#include "labels/labels.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace gamdok {
namespace {

TEST(Labels, ExampleTable) {
  struct Case {
    const char* label;
    const char* area;
    const char* mark;
    const char* role;
    const char* grade;
  };
  // A number after 복 or 복도 moves out of the brackets into the mark, while 특수2 and 분리2 keep theirs
  // in the area. A mark that names no role, such as 수, falls back to 정. The last row shows mark
  // and role parting: an unclosed bracket still yields the mark 부, but the role is 정.
  const Case cases[] = {
      {"1-2(정)", "1-2", "정", "정", "1"},
      {"1-2(부)", "1-2", "부", "부", "1"},
      {"1-2(수업)", "1-2", "수업", "수업", "1"},
      {"1-2(수)", "1-2", "수", "정", "1"},
      {"1-2", "1-2", "", "정", "1"},
      {"12-3(정)", "12-3", "정", "정", "12"},
      {"2학년(특수)", "2학년(특수)", "", "특수", "2"},
      {"2학년(특수2)", "2학년(특수2)", "", "특수", "2"},
      {"2학년(특수)(부)", "2학년(특수)", "부", "부", "2"},
      {"2학년(분리)", "2학년(분리)", "", "분리", "2"},
      {"2학년(분리2)(부)", "2학년(분리2)", "부", "부", "2"},
      {"3학년(복)", "3학년(복)", "", "복도", "3"},
      {"3학년(복2)", "3학년(복)", "2", "복도", "3"},
      {"3학년(복도)", "3학년(복도)", "", "복도", "3"},
      {"3학년(복도3)", "3학년(복도)", "3", "복도", "3"},
      {"3학년(복)(부)", "3학년(복)", "부", "부", "3"},
      {"2학년(특수)(수업)", "2학년(특수)", "수업", "수업", "2"},
      {"1-2(정)(국어)", "1-2", "정", "정", "1"},
      {"1-2()", "1-2()", "", "정", "1"},
      {"(정)", "", "정", "정", ""},
      // Beyond the table: odd texts that still parse by the same steps.
      {"a(b(정)", "a(b", "정", "정", ""},
      {"-", "-", "", "정", ""},
      {"", "", "", "정", ""},
      {"01-2(부)", "01-2", "부", "부", "01"},
      {"3학년(복)\n", "3학년(복)\n", "", "복도", "3"},
      {"３학년(복２)", "３학년(복)", "２", "복도", "３"},
      {"١-٢(정)", "١-٢", "정", "정", "١"},
      {"\xff(정)", "\xff", "정", "정", ""},
      {"1\xff-2(부", "1\xff-2", "부", "정", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(parse_label(c.label), (ParsedLabel{c.area, c.mark}));
    EXPECT_EQ(role_key(c.label), c.role);
    // The grade is the area's leading digits as text: 01 keeps its zero, and digits of other
    // scripts are not converted.
    EXPECT_EQ(grade_of(parse_label(c.label).area), c.grade);
  }
}

TEST(Labels, RoleColumnsInStatisticsOrder) {
  std::string order;
  for (const RoleClass& role : ROLE_COL) order += std::string(role.mark) + ":" + std::string(role.column) + " ";
  EXPECT_EQ(order, "정:main 부:sub 복도:hall 분리:sep 수업:cls 특수:sp ");
}

TEST(Labels, PeriodNumber) {
  struct Case {
    const char* name;
    std::int64_t number;
  };
  // The first run of digits counts, so 1교시(2) is 1. Digits of other scripts are converted here, a
  // name without digits gives 99, and a number too large for 64 bits stops at INT64_MAX.
  const Case cases[] = {
      {"3교시", 3},  {"10교시", 10}, {"03교시", 3},   {"1교시(2)", 1}, {"", 99},
      {"자습", 99},  {"３교시", 3},  {"제٣교시", 3},  {"\xff\xfe", 99}, {"99999999999999999999999교시", INT64_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(period_num(c.name), c.number);
  }
}

TEST(Labels, PeriodOrder) {
  const json periods = json::parse(R"J([
    {"id": "a", "date": "2024-03-05", "name": "1교시"},
    {"id": "b", "date": "2024-03-04", "name": "10교시"},
    {"id": "c", "date": "2024-03-04", "name": "자습"},
    {"id": "d", "date": "2024-03-04", "name": "2교시"},
    {"id": "e", "date": "2024-03-04", "name": "2교시(보충)"}
  ])J");
  std::string order;
  for (const json& p : sort_periods(periods)) order += p["id"].get<std::string>();
  // Date comes first, then period number, and ties keep their order in the list: d and e are both
  // period 2. c has no number and sorts as 99, after period 10; a is a day later.
  EXPECT_EQ(order, "debca");
  EXPECT_EQ(periods[0]["id"], "a");  // the list itself keeps its order

  // A period without a date cannot be placed and is an error, as is a value that is not a list.
  EXPECT_THROW(sort_periods(json::parse(R"([{"id": "a", "name": "1교시"}])")), std::runtime_error);
  EXPECT_THROW(sort_periods(json::object()), std::runtime_error);
}

}  // namespace
}  // namespace gamdok
