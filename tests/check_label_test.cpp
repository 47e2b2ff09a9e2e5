/*
 * Pins which problems check_label reports for one teacher, one period and one label, and in which
 * order. The fixture holds the teacher, the subjects and the rules as JSON values; a test changes
 * them and then calls check, which fixes the period at P. Problems are compared as whole lists, so
 * a missing, extra or reordered entry fails. The last test passes its own documents instead and
 * expects exceptions.
 */
#include "labels/labels.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace gamdok {
namespace {

using Problems = std::vector<Problem>;

class CheckLabel : public ::testing::Test {
 protected:
  // Homeroom, absence target and label 1-2 coincide, and P holds the teacher's own subject for
  // grade 1, so the single label 1-2(부) can break four rules at once.
  json teacher = json::parse(R"({"id": "t1", "isMain": true, "isSub": false, "homeroom": "1-2",
    "subject": "국어", "absences": {"P": {"type": "CLASS", "target": "1-2"}}})");
  json class_subjects = json::parse(R"({"P": {"1": "국어", "2": "수학"}})");
  json rules = json::object();

  Problems check(const char* label) { return check_label(teacher, "P", label, class_subjects, rules); }
};

TEST_F(CheckLabel, WorkedExample) {
  EXPECT_EQ(check("1-2(부)"), (Problems{
                                  {"권한", "부감독 권한 없음"},
                                  {"결시", "1-2 결시 시간대 '1-2' 배정 위반"},
                                  {"담임", "본인 담임학급(1-2) 배정 위반"},
                                  {"교과", "본인 담당교과(국어) 배정 위반"},
                              }));

  // Both false and 0 switch a rule off. The permission and absence problems stay, since these two
  // rules do not govern them.
  rules = json::parse(R"({"excludeHomeroom": false, "excludeSubject": 0})");
  EXPECT_EQ(check("1-2(부)"), (Problems{
                                  {"권한", "부감독 권한 없음"},
                                  {"결시", "1-2 결시 시간대 '1-2' 배정 위반"},
                              }));
}

TEST_F(CheckLabel, PermissionTests) {
  teacher = json::parse(R"({"id": "t"})");
  struct Case {
    const char* label;
    Problems problems;
  };
  // A missing role flag denies the role. Special and separated rooms need two permissions, with
  // the seat's own role reported first; class supervision and a bare class need none here.
  const Case cases[] = {
      {"1-3(정)", {{"권한", "정감독 권한 없음"}}},
      {"2학년(특수)(부)", {{"권한", "부감독 권한 없음"}, {"권한", "특수학급 권한 없음"}}},
      {"2학년(분리2)(부)", {{"권한", "부감독 권한 없음"}, {"권한", "분리실 권한 없음"}}},
      {"3학년(복2)", {{"권한", "복도감독 권한 없음"}}},
      {"3학년(복도)", {{"권한", "복도감독 권한 없음"}}},
      {"2-1(수업)", {}},
      {"1-3(수)", {}},
      {"1-3", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(check(c.label), c.problems);
  }
}

TEST_F(CheckLabel, ClassSupervisionIsDeniedOnlyByFalse) {
  const Problems denied = {{"권한", "2학년 수업감독 권한 없음"}};
  const json values[] = {nullptr, 0, true};
  for (const json& value : values) {
    teacher["isClass2"] = value;
    EXPECT_EQ(check("2-1(수업)"), Problems{}) << value;
  }
  teacher["isClass2"] = false;
  EXPECT_EQ(check("2-1(수업)"), denied);
  teacher["isClass"] = false;
  // A label without a grade leaves the number before 학년 blank in the message.
  EXPECT_EQ(check("수업"), (Problems{{"권한", "학년 수업감독 권한 없음"}}));
}

TEST_F(CheckLabel, Absences) {
  teacher = json::parse(R"({"isMain": true, "isHallway": true})");
  struct Case {
    const char* label;
    json absence;
    const char* message;  // "" when none applies
  };
  // A grade target has to equal the whole grade: target 1 does not match 12-1. A hallway number is
  // dropped before comparing, so 3학년(복2) meets the target 3학년(복) and is reported under that name.
  const Case cases[] = {
      {"2-5(정)", {{"type", "GRADE"}, {"target", 2}}, "2학년 결시 시간대 '2-5' 배정 위반"},
      {"2학년(복)", {{"type", "GRADE"}, {"target", 2}}, "2학년 결시 시간대 '2학년(복)' 배정 위반"},
      {"12-1(정)", {{"type", "GRADE"}, {"target", 1}}, ""},
      {"1-2(정)", {{"type", "ALL"}}, "전체 결시 시간대 '1-2' 배정 위반"},
      {"3학년(복2)", {{"type", "CLASS"}, {"target", "3학년(복)"}}, "3학년(복) 결시 시간대 '3학년(복)' 배정 위반"},
      {"2-3(정)", {{"type", "CLASS"}}, ""},
      {"2-3(정)", json::object(), ""},
      {"2-3(정)", nullptr, ""},
  };
  for (const Case& c : cases) {
    // The parentheses build a std::string first; two char pointers cannot be added.
    SCOPED_TRACE(c.label + (" " + c.absence.dump()));
    teacher["absences"] = {{"P", c.absence}};
    Problems expected;
    if (*c.message) expected.push_back({"결시", c.message});
    EXPECT_EQ(check(c.label), expected);
  }
  teacher["absences"] = json::object();
  EXPECT_EQ(check("2-3(정)"), Problems{});
}

TEST_F(CheckLabel, SubjectTestAppliesToEveryRole) {
  teacher = json::parse(R"({"isHallway": true, "isSpecial": true, "subject": "수학"})");
  EXPECT_EQ(check("2학년(복)"), (Problems{{"교과", "본인 담당교과(수학) 배정 위반"}}));
  EXPECT_EQ(check("2학년(특수)"), (Problems{{"교과", "본인 담당교과(수학) 배정 위반"}}));
  EXPECT_EQ(check("3-1"), Problems{});  // no subject for grade 3 in P
  // With no subject known for the period there is nothing to compare, so the same label now
  // passes.
  class_subjects = json::object();
  EXPECT_EQ(check("2학년(복)"), Problems{});
}

TEST_F(CheckLabel, MalformedShapesFail) {
  struct Case {
    const char* label;
    const char* teacher;
    const char* class_subjects;
    const char* rules;
  };
  // Each row breaks one shape and keeps the others well formed, so the exception can only come
  // from that one.
  const Case cases[] = {
      {"absences not a map", R"({"absences": [1]})", "{}", "{}"},
      {"absence record not a map", R"({"absences": {"P": "ALL"}})", "{}", "{}"},
      {"classSubjects not a map", "{}", "[]", "{}"},
      {"period entry not a map", "{}", R"({"P": "국어"})", "{}"},
      {"rules not a map", "{}", "{}", "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_THROW(check_label(json::parse(c.teacher), "P", "1-1(정)", json::parse(c.class_subjects), json::parse(c.rules)),
                 std::runtime_error);
  }
}

}  // namespace
}  // namespace gamdok
