// The verification checks 3 to 11 and the verification record. Checks 1 and 2
// are in validator_test_seats.cpp.
#include "validator/validator.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace gamdok {
namespace {

using Messages = std::vector<std::string>;

// Two days: "a" to "f" are periods 1 to 6 of the first, "x" and "y" periods
// 3 and 4 of the second. The list is out of period order on purpose.
const char* const PERIODS = R"~([
  {"id": "x", "date": "2024-03-05", "name": "3교시"},
  {"id": "b", "date": "2024-03-04", "name": "2교시"},
  {"id": "a", "date": "2024-03-04", "name": "1교시"},
  {"id": "c", "date": "2024-03-04", "name": "3교시"},
  {"id": "d", "date": "2024-03-04", "name": "4교시"},
  {"id": "e", "date": "2024-03-04", "name": "5교시"},
  {"id": "f", "date": "2024-03-04", "name": "6교시"},
  {"id": "y", "date": "2024-03-05", "name": "4교시"}
])~";

// A teacher allowed every duty, with no homeroom and no subject, so that only
// the check under test speaks.
json teacher(const char* id, const char* name) {
  return {{"id", id},          {"name", name},        {"isMain", true},   {"isSub", true},
          {"isHallway", true}, {"isSeparated", true}, {"isSpecial", true}};
}

// Googletest builds a new fixture for each TEST_F, so a change to these members ends with its
// test. Inside one test they carry over from case to case, which is why the loops below reassign
// every member that their table varies.
class Verify : public ::testing::Test {
 protected:
  // The explicit array call keeps a list even with a single element. The one teacher is t1, so the
  // tests can write assignments under that id and reach the record as teachers[0].
  json teachers = json::array({teacher("t1", "김교사")});
  json periods = json::parse(PERIODS);
  json assignments = json::object();
  json class_subjects = json::object();
  json rules = json::object();

  // Reads the members as they stand at the call, so a test first sets what it needs and then
  // verifies. The last argument, the config, stays an empty object throughout.
  json verify() const {
    return generate_verify_data(teachers, periods, assignments, class_subjects, rules, json::object());
  }

  // The messages of check `number` (counted from 1); `pass` must agree.
  static Messages messages(const json& record, int number) {
    // Checks are numbered from 1 in their titles but stored from index 0: check 3 is read from
    // index 2.
    const json& check = record["checks"][number - 1];
    Messages found = check["messages"].get<Messages>();
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which does not compile
    // in a function that returns Messages. The caller's own comparison still runs after a mismatch
    // here.
    EXPECT_EQ(check["pass"], found.empty()) << number;
    return found;
  }
};

TEST_F(Verify, RecordWithNoTeachersPassesEveryCheck) {
  // Titles and descriptions are compared word for word and by position, so rewording or reordering
  // a check means changing this table too.
  const char* const expected[][2] = {
      {"1. 모든 구역/학급 배정 완료 (누락 없음)",
       "요구된 모든 시험감독 자리에 누락 없이 교사가 배정되었는지 확인합니다."},
      {"2. 동일 교시 중복 배정 방지", "한 교시 동안 2개 이상의 감독 자리에 중복 배정되었는지 확인합니다."},
      {"3. 교사별 감독 역할 권한 일치", "교사별로 허용된 감독 역할(정, 부, 복, 수 등)에 맞게 배정되었는지 확인합니다."},
      {"4. 결시 교사 배정 방지 (결시 위반)", "전체/학년/학급 결시로 설정된 시간대에 배정된 교사가 없는지 확인합니다."},
      {"5. 본인 담임학급 배정 금지", "본인이 담임을 맡고 있는 학급의 시험 감독으로 배정되었는지 확인합니다."},
      {"6. 본인 담당교과 배정 금지", "본인이 담당하는 교과목의 시험 시간대에 감독으로 배정되었는지 확인합니다."},
      {"7. 동일 학급 연속 배정 금지", "동일한 학급에 연속으로 시험 감독이 배정되었는지 확인합니다."},
      {"8. 동일 역할(수업/복도) 연속 배정 금지", "수업감독 또는 복도감독이 2연속으로 배정되었는지 확인합니다."},
      {"9. 1일 최대 연속 감독 횟수 제한", "하루 최대 연속 감독 시간 제한을 초과하여 배정되었는지 확인합니다."},
      {"10. 교사별 배정 제한(시간) 준수", "교사별 설정된 '배정 제한(시간)' 한도를 초과하여 배정되었는지 확인합니다."},
      {"11. 1일 감독 횟수 편차 제한", "1일 최대 감독 횟수 편차 한도를 초과하여 교사 간 불균형이 있는지 확인합니다."},
  };
  teachers = json::array();
  // A limit of 0 is the strictest spread, yet without teachers there is nothing to compare. It
  // must still be readable, since maxDailyDiff is parsed even for an empty roster, as the last
  // test shows. The text under maxConsecutive would raise an error if it were parsed, so a passing
  // run proves that it is not.
  rules = json::parse(R"~({"maxDailyDiff": 0, "maxConsecutive": "no teacher reads this"})~");
  const json record = verify();

  std::string keys;
  // Joining the key names pins the whole set: an additional top-level key would change the text
  // and fail the comparison.
  for (const auto& [key, value] : record.items()) keys += key + " ";
  EXPECT_EQ(keys, "all_pass checks ");
  EXPECT_EQ(record["all_pass"], true);
  // Fatal on purpose, because the loop below indexes the record by position and must not run past
  // a shorter list.
  ASSERT_EQ(record["checks"].size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(
        record["checks"][i].dump(),
        json({{"name", expected[i][0]}, {"desc", expected[i][1]}, {"pass", true}, {"messages", json::array()}}).dump());
  }
}

TEST_F(Verify, LabelRulesFileProblemsByCategoryInLabelOrder) {
  // t1 may only take the main role, and has a homeroom, a subject and a grade 1 absence in b, so
  // that its labels can break several rules. t2 has no role at all; for its one label only the
  // missing role is expected, not an absence message.
  teachers = json::parse(R"~([
    {"id": "t1", "name": "김교사", "isMain": true, "homeroom": "1-2", "subject": "국어",
     "absences": {"b": {"type": "GRADE", "target": 1}}},
    {"id": "t2", "name": "이교사", "isAbsentAll": true}
  ])~");
  // Grade 1 sits t1's own subject in both b and zz, which sets up the two messages of check 6.
  class_subjects = json::parse(R"~({"b": {"1": "국어"}, "zz": {"1": "국어"}})~");
  // The map's order, not period order; "zz" is no period and is judged all the same.
  assignments = json::parse(R"~({
    "t2": {"a": "2-1(부)"},
    "t1": {"zz": "1-2(부)", "a": "-", "b": "1-3(정)"}
  })~");
  const json record = verify();
  EXPECT_EQ(messages(record, 3), (Messages{"[김교사] 부감독 권한 없음", "[이교사] 부감독 권한 없음"}));
  EXPECT_EQ(messages(record, 4), (Messages{"[김교사] 1학년 결시 시간대 '1-3' 배정 위반"}));
  EXPECT_EQ(messages(record, 5), (Messages{"[김교사] 본인 담임학급(1-2) 배정 위반"}));
  // One message for each offending cell, even when the texts are equal: 1-3 in b and 1-2 in zz are
  // both grade 1 classes with t1's subject. The "-" in a adds nothing to any category.
  EXPECT_EQ(messages(record, 6),
            (Messages{"[김교사] 본인 담당교과(국어) 배정 위반", "[김교사] 본인 담당교과(국어) 배정 위반"}));
  EXPECT_EQ(record["all_pass"], false);
}

// Checks 7 and 8 are read from the same record, so each case also shows that one check stays
// silent where only the other should speak.
TEST_F(Verify, ConsecutiveDuties) {
  struct Case {
    const char* label;
    const char* labels;  // the teacher's map
    const char* rules;
    Messages same_room;  // check 7
    Messages same_duty;  // check 8
  };
  const char* const SAME_1_2 = "[김교사] 동일 학급('1-2') 2연속 배정 위반";
  // Both hallway posts of a grade are reported under one area name: 3학년(복) followed by 3학년(복2)
  // gives this text.
  const char* const SAME_HALL = "[김교사] 동일 학급('3학년(복)') 2연속 배정 위반";
  const char* const CLASS_TWICE = "[김교사] 수업감독 2연속 배정 위반";
  const char* const HALL_TWICE = "[김교사] 복도감독 2연속 배정 위반";
  // Empty rules leave all three bans on; a key switches its ban off only when present with an
  // empty or false-like value, here empty text, 0, false or null. Neighbours need the same date
  // and adjoining period numbers: b is period 2 and x is period 3, but on different days, so they
  // do not count.
  const Case cases[] = {
      {"same room", R"~({"a": "1-2(정)", "b": "1-2(부)"})~", "{}", {SAME_1_2}, {}},
      {"history in period order, not map order", R"~({"b": "1-2(부)", "a": "1-2(정)"})~", "{}", {SAME_1_2}, {}},
      {"hallway posts share an area", R"~({"a": "3학년(복)", "b": "3학년(복2)"})~", "{}", {SAME_HALL}, {HALL_TWICE}},
      {"class supervision twice", R"~({"a": "1-2(수업)", "b": "2-1(수업)"})~", "{}", {}, {CLASS_TWICE}},
      {"short hallway forms", R"~({"a": "3학년(복)", "b": "1학년(복2)"})~", "{}", {}, {HALL_TWICE}},
      {"long hallway forms", R"~({"a": "3학년(복도)", "b": "1학년(복도2)"})~", "{}", {}, {HALL_TWICE}},
      {"class message before hallway message",
       R"~({"c": "3학년(복)(수업)", "d": "3학년(복)(수업)"})~",
       "{}",
       {SAME_HALL},
       {CLASS_TWICE, HALL_TWICE}},
      {"periods 1 and 3 are not consecutive", R"~({"a": "1-2(정)", "c": "1-2(정)"})~", "{}", {}, {}},
      {"periods 2 and 3 of two dates are not consecutive", R"~({"b": "1-2(정)", "x": "1-2(정)"})~", "{}", {}, {}},
      {"a period outside the list is no neighbour", R"~({"a": "1-2(정)", "zz": "1-2(정)"})~", "{}", {}, {}},
      {"same class switched off",
       R"~({"a": "3학년(복)", "b": "3학년(복2)"})~",
       R"~({"excludeSameClass": ""})~",
       {},
       {HALL_TWICE}},
      {"all three switched off",
       R"~({"a": "3학년(복)(수업)", "b": "3학년(복)(수업)"})~",
       R"~({"excludeSameClass": 0, "excludeClassConsecutive": false, "excludeHallwayConsecutive": null})~",
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A list of key and value pairs becomes a JSON object, here a map from t1 to its labels.
    assignments = {{"t1", json::parse(c.labels)}};
    rules = json::parse(c.rules);
    const json record = verify();
    EXPECT_EQ(messages(record, 7), c.same_room);
    EXPECT_EQ(messages(record, 8), c.same_duty);
  }
}

TEST_F(Verify, LongestRunOfTheDay) {
  struct Case {
    const char* label;
    // Held as json so that a case can give the limit as a number or as text.
    json limit;
    std::vector<const char*> periods;
    Messages messages;
  };
  // A date is reported when its longest run has at least two duties and exceeds the limit. With a,
  // b, d, e, f the runs are 2 and 3, so a limit of 2 gives one message, for 3. A single duty is no
  // run, hence no message even at limit 0.
  const Case cases[] = {
      {"one message for a run of four", 2, {"a", "b", "c", "d"}, {"[김교사] 2024-03-04 연속 3시간 배정 (제한:2시간)"}},
      {"the run after a gap", 2, {"a", "b", "d", "e", "f"}, {"[김교사] 2024-03-04 연속 3시간 배정 (제한:2시간)"}},
      {"limit as text", "3", {"a", "b", "c", "d"}, {"[김교사] 2024-03-04 연속 4시간 배정 (제한:3시간)"}},
      {"limit 0, two in a row", 0, {"a", "b"}, {"[김교사] 2024-03-04 연속 2시간 배정 (제한:0시간)"}},
      {"limit 1, two in a row", 1, {"a", "b"}, {"[김교사] 2024-03-04 연속 2시간 배정 (제한:1시간)"}},
      {"negative limit", -5, {"a", "b"}, {"[김교사] 2024-03-04 연속 2시간 배정 (제한:-5시간)"}},
      {"limit 0, a single duty", 0, {"c"}, {}},
      {"limit 0, no two in a row", 0, {"a", "c", "e"}, {}},
      {"one message per date, dates ascending",
       1,
       {"y", "x", "a", "b"},
       {"[김교사] 2024-03-04 연속 2시간 배정 (제한:1시간)", "[김교사] 2024-03-05 연속 2시간 배정 (제한:1시간)"}},
      {"99 switches the check off", 99, {"a", "b", "c", "d", "e", "f"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    rules = {{"maxConsecutive", c.limit}};
    json labels = json::object();
    // The same class in neighbouring periods breaks check 7 as well; that does not matter because
    // only check 9 is read.
    for (const char* period : c.periods) labels[period] = "1-1(정)";
    assignments = {{"t1", labels}};
    EXPECT_EQ(messages(verify(), 9), c.messages);
  }
}

TEST_F(Verify, TeacherLimit) {
  struct Case {
    const char* label;
    // Null stands for a teacher without the maxPeriods key; the loop leaves the key out in that
    // case.
    json limit;
    const char* labels;
    Messages messages;
  };
  // Five cells but three duties: "-" and empty text are not counted.
  const char* const THREE = R"~({"a": "1-1(정)", "b": "1-1(정)", "c": "1-1(정)", "d": "-", "e": ""})~";
  // The numbers 0 and 999, empty text and false all mean no limit, whereas the text "0" is a real
  // limit of 0. Fractions are cut, so 2.7 becomes 2 and three duties exceed it. A limit of -1 is
  // exceeded even by 0 duties.
  const Case cases[] = {
      {"absent", nullptr, THREE, {}},
      {"zero", 0, THREE, {}},
      {"empty text", "", THREE, {}},
      {"false", false, THREE, {}},
      {"999", 999, THREE, {}},
      {"within", 3, THREE, {}},
      {"over", 2, THREE, {"[김교사] 배정 제한(시간) 초과 (설정:2시간, 실제:3시간)"}},
      {"fraction truncated", 2.7, THREE, {"[김교사] 배정 제한(시간) 초과 (설정:2시간, 실제:3시간)"}},
      {"text zero is a limit",
       "0",
       R"~({"a": "1-1(정)"})~",
       {"[김교사] 배정 제한(시간) 초과 (설정:0시간, 실제:1시간)"}},
      {"negative fails with no duty", -1, "{}", {"[김교사] 배정 제한(시간) 초과 (설정:-1시간, 실제:0시간)"}},
      {"periods outside the list count",
       1,
       R"~({"a": "1-1(정)", "zz": "1-1(정)"})~",
       {"[김교사] 배정 제한(시간) 초과 (설정:1시간, 실제:2시간)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The teacher object survives from case to case, so the previous limit must go first or the
    // absent case would depend on its place in the table. Erasing a key that is not there does
    // nothing.
    teachers[0].erase("maxPeriods");
    if (!c.limit.is_null()) teachers[0]["maxPeriods"] = c.limit;
    assignments = {{"t1", json::parse(c.labels)}};
    EXPECT_EQ(messages(verify(), 10), c.messages);
  }
  // The loop never stores a null, so the explicit null is tried here. The assignments of the last
  // case, two duties, are still in place.
  teachers[0]["maxPeriods"] = nullptr;
  EXPECT_EQ(messages(verify(), 10), Messages{});
}

// The spread of a date is the highest count minus the lowest among teachers who are not absent for
// the whole exam, and only a spread above the limit is reported.
TEST_F(Verify, DailySpreadOfActiveTeachers) {
  struct Case {
    const char* label;
    const char* teachers;
    const char* assignments;
    json limit;
    Messages messages;
  };
  const char* const TWO = R"~([{"id": "t1", "name": "김"}, {"id": "t2", "name": "이"}])~";
  // In the first case 3 - 0 = 3 exceeds 2; in the second 2 - 1 = 1 equals the limit and passes.
  // Leaving out the absent teacher leaves t1 alone, whose spread against itself is 0.
  const Case cases[] = {
      {"a teacher without duties counts 0",
       TWO,
       R"~({"t1": {"a": "1-1", "b": "1-1", "c": "1-1"}})~",
       2,
       {"[2024-03-04] 1일 감독 횟수 편차 3회 발생 (허용:2회)"}},
      {"within the limit", TWO, R"~({"t1": {"a": "1-1", "b": "1-1"}, "t2": {"c": "1-1"}})~", 1, {}},
      {"dates ascending",
       TWO,
       R"~({"t1": {"x": "1-1", "a": "1-1"}})~",
       0,
       {"[2024-03-04] 1일 감독 횟수 편차 1회 발생 (허용:0회)", "[2024-03-05] 1일 감독 횟수 편차 1회 발생 (허용:0회)"}},
      {"absent for the whole exam is left out",
       R"~([{"id": "t1", "name": "김"}, {"id": "t2", "name": "이", "isAbsentAll": true}])~",
       R"~({"t1": {"a": "1-1", "b": "1-1", "c": "1-1"}})~",
       0,
       {}},
      {"99 switches the check off", TWO, R"~({"t1": {"a": "1-1", "b": "1-1", "c": "1-1"}})~", 99, {}},
      {"a period outside the list has no date here", TWO, R"~({"t1": {"zz": "1-1"}})~", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    teachers = json::parse(c.teachers);
    assignments = json::parse(c.assignments);
    rules = {{"maxDailyDiff", c.limit}};
    EXPECT_EQ(messages(verify(), 11), c.messages);
  }

  // With a period dated "", labels of unknown periods count under that date.
  teachers = json::parse(TWO);
  // Nobody is assigned to the added period. It only brings its date into the list, and the same zz
  // label that stayed silent in the loop's last case now counts 1 against 0.
  periods.push_back({{"id", "s"}, {"date", ""}, {"name", "자습"}});
  assignments = json::parse(R"~({"t1": {"zz": "1-1"}})~");
  rules = {{"maxDailyDiff", 0}};
  EXPECT_EQ(messages(verify(), 11), (Messages{"[] 1일 감독 횟수 편차 1회 발생 (허용:0회)"}));
}

// Each case spoils one input and keeps the others readable, so the error can be traced to that
// input.
TEST_F(Verify, FailsOnUnreadableInput) {
  struct Case {
    const char* label;
    const char* teachers;
    const char* periods;
    const char* assignments;
    const char* rules;
    const char* error;
  };
  // T and P are the valid teacher and period lists that cases use for the arguments they do not
  // test.
  const char* const T = R"~([{"id": "t1", "name": "김"}])~";
  const char* const P = R"~([{"id": "a", "date": "2024-03-04", "name": "1교시"}])~";
  const Case cases[] = {
      {"teacher without id", R"~([{"name": "김"}])~", P, "{}", "{}", "id가 없는 교사가 있습니다."},
      {"teacher with null name", R"~([{"id": "t1", "name": null}])~", P, "{}", "{}",
       "이름(name)이 없는 교사가 있습니다 (id: t1)."},
      {"period without id", T, R"~([{"date": "2024-03-04", "name": "1교시"}])~", "{}", "{}",
       "id가 없는 교시가 있습니다."},
      {"period without date", T, R"~([{"id": "a", "name": "1교시"}])~", "{}", "{}",
       "교시 정보에 날짜(date)와 이름(name)이 있어야 합니다."},
      {"unreadable maxPeriods", R"~([{"id": "t1", "name": "김", "maxPeriods": "many"}])~", P, "{}", "{}",
       "'maxPeriods' 값을 정수로 읽을 수 없습니다: \"many\""},
      {"null maxDailyDiff without teachers", "[]", P, "{}", R"~({"maxDailyDiff": null})~",
       "'maxDailyDiff' 값을 정수로 읽을 수 없습니다: null"},
      {"null maxConsecutive", T, P, "{}", R"~({"maxConsecutive": null})~",
       "'maxConsecutive' 값을 정수로 읽을 수 없습니다: null"},
      {"label that is no text", T, P, R"~({"t1": {"a": 3}})~", "{}", "배정 라벨이 텍스트가 아닙니다: 3"},
      {"labels that are no map", T, P, R"~({"t1": ["1-1"]})~", "{}", "교사 김의 배정이 맵이 아닙니다."},
      {"absences no map", R"~([{"id": "t1", "name": "김", "absences": []}])~", P, R"~({"t1": {"a": "1-1"}})~", "{}",
       "문서 형식 오류: 'absences'이(가) 맵이(가) 아닙니다."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      generate_verify_data(json::parse(c.teachers), json::parse(c.periods), json::parse(c.assignments), json::object(),
                           json::parse(c.rules), json::object());
      // Reached only when nothing was thrown. It records the failure without ending the test, so
      // the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      // Catching by hand instead of using EXPECT_THROW allows the exact message to be compared.
      // The JSON library's own exceptions do not derive from runtime_error, so one that escaped
      // the validator would fail the test rather than match here.
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
}

}  // namespace
}  // namespace gamdok
