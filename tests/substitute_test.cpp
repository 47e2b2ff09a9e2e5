// Substitution on small plans whose best cover is known by hand: a free
// teacher, a chain through another seat, a pin in the way, and the absence
// that the command line adds.
#include "optimizer/substitute.h"

#include <string>

#include <gtest/gtest.h>

#include "validator/validator.h"

namespace gamdok {
namespace {

// Day one: a class seat 1-1(정) and a special seat in period p1, the class
// seat and a special seat in p2. a and b may take both roles, c and d the class seat
// only. Plan: a on the special seat and b on the class seat in p1, c on the
// class seat in p2, whose special seat stays empty; d has nothing.
json plan_document() {
  return json::parse(R"json({
    "config": {"grades": [1], "classes": {"1": 1}, "special": {"1": 1}, "invigCounts": {"1": {"class": 1}}},
    "periods": [{"id": "p1", "date": "2026-07-01", "name": "1교시"}, {"id": "p2", "date": "2026-07-01", "name": "3교시"}],
    "classSubjects": {"p1": {"1": "국어"}, "p2": {"1": "수학"}},
    "teachers": [{"id": "a", "name": "가", "isMain": true, "isSpecial": true},
                 {"id": "b", "name": "나", "isMain": true, "isSpecial": true},
                 {"id": "c", "name": "다", "isMain": true},
                 {"id": "d", "name": "라", "isMain": true}],
    "assignments": {"a": {"p1": "1학년(특수)"}, "b": {"p1": "1-1(정)"}, "c": {"p2": "1-1(정)"}, "d": {}}})json");
}

// Breaks no absolute rule: checks 2 to 8 and 10 of the verification pass.
void expect_allowed(const json& document, const json& assignments) {
  const json& config = document["config"];
  const json validation = summarize(document["teachers"], document["periods"], assignments, document["classSubjects"],
                                    map_or_empty(config, "rules"), config, json::array());
  for (int check : {1, 2, 3, 4, 5, 6, 7, 9}) {
    EXPECT_EQ(validation["verify"]["checks"][check]["messages"], json::array()) << check;
  }
}

TEST(SubstituteTest, CoversWithTheFewestMovesAndTheLightestTeacher) {
  struct Case {
    const char* label;
    const char* absent;
    const char* method;
    std::int64_t extra_changes;
    const char* expected;  // the plan's p1 cells, teachers a to d
  };
  const Case cases[] = {
      // c and d are free; d has less work.
      {"direct", "b", "direct", 0, R"json([{"p1": "1학년(특수)"}, {}, {"p2": "1-1(정)"}, {"p1": "1-1(정)"}])json"},
      // Nobody free may take the special seat: b moves there, d takes b's.
      {"chain", "a", "chain", 1, R"json([{}, {"p1": "1학년(특수)"}, {"p2": "1-1(정)"}, {"p1": "1-1(정)"}])json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const json document = with_absence(plan_document(), c.absent, {});
    const Substitution s = substitute(document, {});
    EXPECT_EQ(s.method, c.method);
    EXPECT_EQ(s.vacated, 1);
    EXPECT_EQ(s.uncovered, 0);
    EXPECT_EQ(s.extra_changes, c.extra_changes);
    const json expected = json::parse(c.expected);
    const char* ids[] = {"a", "b", "c", "d"};
    for (int t = 0; t < 4; ++t) EXPECT_EQ(s.assignments[ids[t]], expected[t]) << ids[t];
    expect_allowed(document, s.assignments);
  }
}

TEST(SubstituteTest, APinInTheWayLeavesTheSeatEmptyWithItsReason) {
  json document = with_absence(plan_document(), "a", {"p1"});
  document["pins"] = {{"b", {{"p1", true}}}};
  const Substitution s = substitute(document, {});
  EXPECT_EQ(s.uncovered, 1);
  EXPECT_EQ(s.assignments["b"], json({{"p1", "1-1(정)"}}));
  ASSERT_EQ(s.empty_seats.size(), 1U) << s.empty_seats.dump();
  EXPECT_EQ(s.empty_seats[0]["text"], "7/1 1교시 '1학년(특수)' 특수 미배정: 권한 없음 2명 결시 1명 같은 교시 다른 자리 1명 → 이 교시에 감독할 수 있는 특수 권한 교사 1명 추가");
}

TEST(SubstituteTest, APinOnTheAbsentTeachersCellGivesWay) {
  json document = with_absence(plan_document(), "b", {"p1"});
  document["pins"] = {{"b", {{"p1", true}}}};
  const Substitution s = substitute(document, {});
  EXPECT_EQ(s.uncovered, 0);
  EXPECT_EQ(s.assignments["b"], json::object());
}

TEST(SubstituteTest, AbsenceForTheTeachersDutiesOrGivenPeriods) {
  const json whole = with_absence(plan_document(), "c", {});
  EXPECT_EQ(whole["teachers"][2]["absences"], json::parse(R"({"p2": {"type": "ALL"}})"));
  const json given = with_absence(plan_document(), "d", {"p1", "p2"});
  EXPECT_EQ(given["teachers"][3]["absences"].size(), 2U);
  EXPECT_THROW(with_absence(plan_document(), "x", {}), std::runtime_error);
  EXPECT_THROW(with_absence(plan_document(), "a", {"p9"}), std::runtime_error);
}

}  // namespace
}  // namespace gamdok
