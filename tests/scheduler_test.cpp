/*
 * Runs the whole scheduler on small documents and on the example school, and checks what it
 * returns: the assignments, the log of relaxed rules, capacity refusals and the error form. Most
 * tables start from SOLO, where a single teacher must take both slots; each row patches it so that
 * one rule decides the result. Results and messages are compared as exact text, so wording and key
 * order are part of what is pinned. Tests with more teachers check properties that hold for any
 * random order, or repeat the run over several seeds.
 */
#include "scheduler/scheduler.h"

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/file_io.h"

namespace gamdok {
namespace {

// One teacher and one single-invigilator class per grade: period "1교시"
// needs room "1-1", period "2교시" room "2-1". Each case patches it.
const json SOLO = json::parse(R"j({
  "config": {"grades": [1, 2], "classes": {"1": 1, "2": 1},
             "invigCounts": {"1": {"class": 1}, "2": {"class": 1}}, "rules": {}},
  "teachers": [{"id": "t1", "name": "김하나", "isMain": true}],
  "periods": [{"id": "p2", "date": "2024-03-04", "name": "2교시"},
              {"id": "p1", "date": "2024-03-04", "name": "1교시"}],
  "classSubjects": {"p1": {"1": "국어"}, "p2": {"2": "수학"}}
})j");

// A merge patch merges objects key by key, removes a key whose value is null and replaces arrays
// whole. A row that changes one field of a teacher or a period therefore has to repeat the full
// array, while "classes": null takes the class rooms out of the config. The document itself is not
// changed, so rows cannot affect each other.
json patched(const json& document, const char* patch) {
  json out = document;
  out.merge_patch(json::parse(patch));
  return out;
}

// What a run gave: the labels of teacher t1 and the log lines, or the error.
std::string outcome(const json& result) {
  // A capacity refusal has no "error" key, so its whole result is dumped and shows up in the
  // failed comparison.
  if (result.at("success") != true) return result.value("error", result.dump());
  return result["assignments"]["t1"].dump() + " " + result["validation"]["logs"].dump();
}

// The message for a slot that nobody may take even after the fairness rules are relaxed. The run
// then fails as a whole, so this text is the complete outcome, without any assignments.
std::string refused(const char* period, const char* slot) {
  return std::string("[2024-03-04 ") + period + "] '" + slot + "' 배정 실패: 절대 규칙 충돌로 배정 가능한 교사 없음";
}

// The text carries its own JSON quotes because outcome() dumps the log array. Rows with two
// relaxed slots join two of these with a comma and add the closing bracket themselves.
std::string relaxed(const char* period, const char* slot, int level) {
  return std::string("\"⚠️ [2024-03-04 ") + period + "] '" + slot +
         "' 배정 : 인력 부족으로 [김하나] 교사의 형평성 규칙을 완화(단계" + std::to_string(level) +
         ")하여 배정했습니다.\"";
}

// Both slots are filled and the log is empty, which means that no rule had to be relaxed.
const std::string BOTH = R"j({"p1":"1-1(정)","p2":"2-1(정)"} [])j";

TEST(RunAlgorithm, CandidateRules) {
  struct Case {
    const char* label;
    const char* patch;
    // The text that outcome() gives: labels and logs after a success, the bare error message
    // otherwise.
    std::string outcome;
  };
  // SOLO lists p2 first, but slots are filled in time order, so p1 gets its teacher and the
  // refusal falls on "2교시" when the two duties clash. Periods are adjacent by the number in their
  // name on the same date: "1교시" and "3교시" are not, nor are periods on different dates. Absolute
  // rules such as homeroom, subject, absence and same room end in a refusal; maxDailyDiff gives
  // way at level 1 and maxConsecutive at level 2. The rules that a row does not mention are in
  // force, as the homeroom and subject rows show.
  const Case cases[] = {
      {"no rule in the way", "{}", BOTH},
      {"own homeroom", R"j({"teachers": [{"id": "t1", "name": "김하나", "isMain": true, "homeroom": "2-1"}]})j",
       refused("2교시", "2-1")},
      {"own homeroom, rule off",
       R"j({"teachers": [{"id": "t1", "name": "김하나", "isMain": true, "homeroom": "2-1"}],
           "config": {"rules": {"excludeHomeroom": false}}})j",
       BOTH},
      {"own subject", R"j({"teachers": [{"id": "t1", "name": "김하나", "isMain": true, "subject": "수학"}]})j",
       refused("2교시", "2-1")},
      {"own subject keeps the teacher off the grade's hallway too",
       R"j({"teachers": [{"id": "t1", "name": "김하나", "isHallway": true, "subject": "수학"}],
           "config": {"classes": null, "hallways": {"1": 1, "2": 1}, "rules": {"excludeHallwayConsecutive": false}}})j",
       refused("2교시", "2학년(복)")},
      {"own subject, rule off: the teacher supervises the class",
       R"j({"teachers": [{"id": "t1", "name": "김하나", "isMain": true, "subject": "수학"}],
           "config": {"rules": {"excludeSubject": 0}}})j",
       R"j({"p1":"1-1(정)","p2":"2-1(수업)"} [])j"},
      {"grade absence, numeric target",
       R"j({"teachers": [{"id": "t1", "name": "김하나", "isMain": true,
                         "absences": {"p2": {"type": "GRADE", "target": 2}}}]})j",
       refused("2교시", "2-1")},
      {"class absence of another room",
       R"j({"teachers": [{"id": "t1", "name": "김하나", "isMain": true,
                         "absences": {"p2": {"type": "CLASS", "target": "1-1"}}}]})j",
       BOTH},
      {"class absence of the room",
       R"j({"teachers": [{"id": "t1", "name": "김하나", "isMain": true,
                         "absences": {"p1": {"type": "CLASS", "target": "1-1"}}}]})j",
       refused("1교시", "1-1")},
      {"same room in adjacent periods", R"j({"classSubjects": {"p2": {"1": "수학", "2": null}}})j",
       refused("2교시", "1-1")},
      {"same room, rule off",
       R"j({"classSubjects": {"p2": {"1": "수학", "2": null}}, "config": {"rules": {"excludeSameClass": ""}}})j",
       R"j({"p1":"1-1(정)","p2":"1-1(정)"} [])j"},
      {"same room, periods 1 and 3",
       R"j({"classSubjects": {"p2": {"1": "수학", "2": null}}, "periods": [{"id": "p2", "date": "2024-03-04", "name": "3교시"},
           {"id": "p1", "date": "2024-03-04", "name": "1교시"}]})j",
       R"j({"p1":"1-1(정)","p2":"1-1(정)"} [])j"},
      {"same room, next date",
       R"j({"classSubjects": {"p2": {"1": "수학", "2": null}}, "periods": [{"id": "p2", "date": "2024-03-05", "name": "2교시"},
           {"id": "p1", "date": "2024-03-04", "name": "1교시"}]})j",
       R"j({"p1":"1-1(정)","p2":"1-1(정)"} [])j"},
      {"hallway posts in adjacent periods",
       R"j({"teachers": [{"id": "t1", "name": "김하나", "isHallway": true}],
           "config": {"classes": null, "hallways": {"1": 1, "2": 1}}})j",
       refused("2교시", "2학년(복)")},
      {"hallway posts, rule off",
       R"j({"teachers": [{"id": "t1", "name": "김하나", "isHallway": true}],
           "config": {"classes": null, "hallways": {"1": 1, "2": 1}, "rules": {"excludeHallwayConsecutive": 0}}})j",
       R"j({"p1":"1학년(복)","p2":"2학년(복)"} [])j"},
      {"class supervision in adjacent periods", R"j({"classSubjects": {"p1": {"1": "수업"}, "p2": {"2": "수업"}}})j",
       refused("2교시", "2-1")},
      {"class supervision, rule off",
       R"j({"classSubjects": {"p1": {"1": "수업"}, "p2": {"2": "수업"}},
           "config": {"rules": {"excludeClassConsecutive": false}}})j",
       R"j({"p1":"1-1(수업)","p2":"2-1(수업)"} [])j"},
      {"class supervision denied in grade 1",
       R"j({"classSubjects": {"p1": {"1": "수업"}},
           "teachers": [{"id": "t1", "name": "김하나", "isMain": true, "isClass1": false}]})j",
       refused("1교시", "1-1")},
      {"limit of one slot; the second teacher only adds capacity",
       R"j({"teachers": [{"id": "t1", "name": "김하나", "isMain": true, "maxPeriods": "1"}, {"id": "t2", "name": "박둘"}]})j",
       refused("2교시", "2-1")},
      {"negative limit", R"j({"teachers": [{"id": "t1", "name": "김하나", "isMain": true, "maxPeriods": -1}]})j",
       refused("1교시", "1-1")},
      {"limit 0 means none", R"j({"teachers": [{"id": "t1", "name": "김하나", "isMain": true, "maxPeriods": 0}]})j",
       BOTH},
      {"maxConsecutive 1: relaxed to level 2", R"j({"config": {"rules": {"maxConsecutive": 1}}})j",
       R"j({"p1":"1-1(정)","p2":"2-1(정)"} [)j" + relaxed("2교시", "2-1", 2) + "]"},
      {"maxConsecutive 1, periods 1 and 3",
       R"j({"config": {"rules": {"maxConsecutive": "1"}}, "periods": [{"id": "p2", "date": "2024-03-04", "name": "3교시"},
           {"id": "p1", "date": "2024-03-04", "name": "1교시"}]})j",
       BOTH},
      {"maxConsecutive 0 refuses everyone below level 2", R"j({"config": {"rules": {"maxConsecutive": 0}}})j",
       R"j({"p1":"1-1(정)","p2":"2-1(정)"} [)j" + relaxed("1교시", "1-1", 2) + "," + relaxed("2교시", "2-1", 2) + "]"},
      {"maxDailyDiff 0 refuses everyone at level 0", R"j({"config": {"rules": {"maxDailyDiff": 0}}})j",
       R"j({"p1":"1-1(정)","p2":"2-1(정)"} [)j" + relaxed("1교시", "1-1", 1) + "," + relaxed("2교시", "2-1", 1) + "]"},
      {"maxDailyDiff 1 alone on the roster", R"j({"config": {"rules": {"maxDailyDiff": 1}}})j", BOTH},
      {"maxDailyDiff 1 counts a teacher absent throughout",
       R"j({"config": {"rules": {"maxDailyDiff": 1}},
           "teachers": [{"id": "t1", "name": "김하나", "isMain": true}, {"id": "t0", "name": "결시", "isAbsentAll": true}]})j",
       R"j({"p1":"1-1(정)","p2":"2-1(정)"} [)j" + relaxed("2교시", "2-1", 1) + "]"},
  };
  // The last two rows differ through the lowest count of the day. Alone, the teacher has 1 slot
  // before "2교시" and the lowest is also 1, a difference of 0 that stays below the limit of 1. With
  // t0 on the roster the lowest stays 0, the difference is 1, and the slot needs level 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(outcome(run_algorithm(patched(SOLO, c.patch), 1)), c.outcome);
  }
}

TEST(RunAlgorithm, LabelsOfEveryRoomKind) {
  // Exactly as many teachers as slots, each allowed everything, so every
  // slot goes to a different teacher whatever the random order.
  const char* everyone =
      R"j({"isMain": true, "isSub": true, "isSpecial": true, "isSeparated": true, "isHallway": true})j";
  struct Case {
    const char* subject;
    // A multiset, because which teacher gets which label is random, while a label that appears
    // twice must still be noticed.
    std::multiset<std::string> labels;
  };
  // An exam period needs 2 classes * 2 + 2 in the special room + 1 separated + 1 hallway = 8
  // teachers. A class period needs 2 * 1 + 2 + 1 = 5, since the hallway has no post and each class
  // has one supervisor.
  const Case cases[] = {
      {"국어",
       {"1-1(정)", "1-2(정)", "1학년(특수)", "1학년(특수)(부)", "1-1(부)", "1-2(부)", "1학년(분리)", "1학년(복)"}},
      {"수업", {"1-1(수업)", "1-2(수업)", "1학년(특수)", "1학년(특수)(부)", "1학년(분리)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subject);
    json document = json::parse(R"j({
      "config": {"grades": [1], "classes": {"1": 2}, "special": {"1": 1}, "separated": {"1": 1}, "hallways": {"1": 1},
                 "invigCounts": {"1": {"class": 2, "special": 2}}},
      "periods": [{"id": "p", "date": "2024-03-04", "name": "1교시"}]})j");
    // The document has no classSubjects yet; indexing creates the nested objects on the way.
    document["classSubjects"]["p"]["1"] = c.subject;
    // The expected labels set the number of teachers. With one more, somebody would stay free and
    // the check for one label each would fail; with one fewer, the capacity check would refuse the
    // run.
    for (std::size_t i = 0; i < c.labels.size(); ++i) {
      json teacher = json::parse(everyone);
      teacher["id"] = teacher["name"] = std::to_string(i);
      // The first push_back turns the missing "teachers" value from null into an array.
      document["teachers"].push_back(teacher);
    }
    const json result = run_algorithm(document);
    ASSERT_EQ(result["success"], true) << result.dump();
    std::multiset<std::string> labels;
    for (const auto& [id, mine] : result["assignments"].items()) {
      EXPECT_EQ(mine.size(), 1u) << id;
      for (const auto& [period, label] : mine.items()) labels.insert(label.get<std::string>());
    }
    EXPECT_EQ(labels, c.labels);
  }
}

// The verification judges a "CLASS" absence by the label's area, which every
// hallway post of a grade shares; the run must keep the teacher off all of
// them, or it makes a plan that its own check 4 rejects.
TEST(RunAlgorithm, ClassAbsenceOfTheHallwayAreaCoversEveryPost) {
  // Two class invigilators and two hallway posts make 4 slots for 5 teachers, so the run can
  // succeed with t1 left out of the hallway or without any duty.
  json document = json::parse(R"j({
    "config": {"grades": [1], "classes": {"1": 1}, "hallways": {"1": 2}, "invigCounts": {"1": {"class": 2}}},
    "periods": [{"id": "p", "date": "2024-03-04", "name": "1교시"}],
    "classSubjects": {"p": {"1": "국어"}}})j");
  for (const char* id : {"t1", "t2", "t3", "t4", "t5"}) {
    document["teachers"].push_back({{"id", id}, {"name", id}, {"isMain", true}, {"isSub", true}, {"isHallway", true}});
  }
  // With two posts the slots are named "1학년(복1)" and "1학년(복2)", so this target equals neither
  // name; only a comparison by area finds the clash.
  document["teachers"][0]["absences"] = json::parse(R"j({"p": {"type": "CLASS", "target": "1학년(복)"}})j");
  // In a single run t1 could miss the hallway by chance; twenty seeds make a broken rule likely to
  // show.
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    const json result = run_algorithm(document, seed);
    ASSERT_EQ(result["success"], true) << result.dump();
    // t1 may have no duty in this period, in which case the label is empty and passes the next
    // check.
    const std::string label = result["assignments"]["t1"].value("p", "");
    // The search text stops before the closing bracket so that it matches numbered posts too.
    EXPECT_EQ(label.find("학년(복"), std::string::npos) << label;
    EXPECT_EQ(result["validation"]["verify"]["all_pass"], true) << result["validation"]["verify"].dump();
  }
}

TEST(RunAlgorithm, CapacityCheck) {
  struct Case {
    const char* label;
    const char* patch;
    const char* result;  // "" when the run goes on
  };
  // SOLO needs 2 slots and its teacher can cover 2 periods, which is just enough. A limit of 1
  // lowers that to 1, while a limit of 9 is cut to the 2 periods there are. The absence for "p9",
  // which is no period, must not be subtracted: t1 gives 0, not -1, and with t2 the total is 1.
  // The huge case needs 1000000000000 * 1 + 1 slots and has to be refused from the count alone.
  const Case cases[] = {
      {"equal totals pass", "{}", ""},
      {"one short", R"j({"teachers": [{"id": "t1", "name": "김하나", "isMain": true, "maxPeriods": 1}]})j",
       R"j({"success":false,"error_type":"CAPACITY","validation":{"shortage":true,"required":2,"available":1,"logs":[],"stats":[]}})j"},
      {"a limit above the periods counts the periods",
       R"j({"teachers": [{"id": "t1", "name": "김하나", "isMain": true, "maxPeriods": 9}]})j", ""},
      {"absent in every period adds nothing",
       R"j({"teachers": [{"id": "t1", "name": "김하나", "isMain": true,
                          "absences": {"p1": {"type": "ALL"}, "p2": {"type": "ALL"}, "p9": {"type": "ALL"}}},
                         {"id": "t2", "name": "박둘", "isMain": true, "maxPeriods": 1}]})j",
       R"j({"success":false,"error_type":"CAPACITY","validation":{"shortage":true,"required":2,"available":1,"logs":[],"stats":[]}})j"},
      {"absent throughout adds nothing",
       R"j({"teachers": [{"id": "t1", "name": "김하나", "isMain": true, "isAbsentAll": 1}]})j",
       R"j({"success":false,"error_type":"CAPACITY","validation":{"shortage":true,"required":2,"available":0,"logs":[],"stats":[]}})j"},
      {"a huge room count is refused without listing its rooms", R"j({"config": {"classes": {"1": 1000000000000}}})j",
       R"j({"success":false,"error_type":"CAPACITY","validation":{"shortage":true,"required":1000000000001,"available":2,"logs":[],"stats":[]}})j"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const json result = run_algorithm(patched(SOLO, c.patch), 1);
    if (*c.result == '\0') {
      EXPECT_EQ(result["success"], true) << result.dump();
    } else {
      // Comparing the dumped text pins the order of the keys as well as their values.
      EXPECT_EQ(result.dump(), c.result);
    }
  }
}

TEST(RunAlgorithm, ErrorForm) {
  struct Case {
    const char* label;
    const char* patch;
    const char* error;
  };
  // Invigilator counts accept numbers written as text, so only "two" fails there, but a class
  // count has to be a real integer and "1" is refused. An invigilator count is read even in a
  // class period, which does not use it. In the last row the removed invigCounts means two slots
  // per class, so the largest 64-bit number of classes doubles past the range and must give an
  // error instead of wrapping.
  const Case cases[] = {
      {"teacher without id", R"j({"teachers": [{"id": "t1", "name": "김하나"}, {"name": "박둘"}]})j",
       "id가 없는 교사가 있습니다 (명단 2번째)."},
      {"repeated teacher id", R"j({"teachers": [{"id": "t1", "name": "김하나"}, {"id": "t1", "name": "박둘"}]})j",
       "교사 id 't1'이(가) 두 번 이상 쓰였습니다."},
      {"repeated period id", R"j({"periods": [{"id": "p1", "date": "2024-03-04", "name": "2교시"},
          {"id": "p1", "date": "2024-03-04", "name": "1교시"}]})j",
       "교시 id 'p1'이(가) 두 번 이상 쓰였습니다."},
      {"unreadable weight", R"j({"config": {"rules": {"fatigueSub": "많이"}}})j",
       "규칙 'fatigueSub': 정수로 읽을 수 없는 값입니다: \"많이\""},
      {"unreadable limit, read when first needed", R"j({"config": {"rules": {"maxConsecutive": "두 번"}}})j",
       "규칙 'maxConsecutive': 정수로 읽을 수 없는 값입니다: \"두 번\""},
      {"unreadable invigilator count", R"j({"config": {"invigCounts": {"2": {"class": "two"}}}})j",
       "설정 'invigCounts'의 2학년 'class': 정수로 읽을 수 없는 값입니다: \"two\""},
      {"unreadable invigilator count of a grade in a class period",
       R"j({"config": {"invigCounts": {"2": {"class": "two"}}}, "classSubjects": {"p2": {"2": "수업"}}})j",
       "설정 'invigCounts'의 2학년 'class': 정수로 읽을 수 없는 값입니다: \"two\""},
      {"class count as text", R"j({"config": {"classes": {"2": "1"}}})j",
       "설정 'classes'의 2학년 값이 정수가 아닙니다: \"1\""},
      {"unreadable teacher limit", R"j({"teachers": [{"id": "t1", "name": "김하나", "maxPeriods": "3시간"}]})j",
       "교사 '김하나'의 설정 'maxPeriods': 정수로 읽을 수 없는 값입니다: \"3시간\""},
      {"slot count beyond 64 bits", R"j({"config": {"classes": {"1": 9223372036854775807}, "invigCounts": null}})j",
       "감독 자리 수가 너무 많아 셀 수 없습니다. 학급·특수학급·분리실·복도 수 설정을 확인하세요."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The optional stream receives the trace of the run. The error has to appear there too, so
    // that a failed run can be explained from its trace alone.
    std::ostringstream traced;
    const json result = run_algorithm(patched(SOLO, c.patch), 1, &traced);
    const std::string trace = traced.str();
    // The result holds these three keys and nothing else: no partial assignments and no
    // validation.
    EXPECT_EQ(result.dump(), json({{"success", false}, {"error_type", "UNKNOWN"}, {"error", c.error}}).dump());
    EXPECT_NE(trace.find(c.error), std::string::npos) << trace;
  }
}

TEST(RunAlgorithm, SuccessFormWithoutPeriods) {
  const json result = run_algorithm(json::parse(R"j({"teachers": [
      {"id": "b", "name": "박둘", "isMain": true}, {"id": "a", "name": "김하나", "isAbsentAll": true}]})j"));
  // Teachers without duties still get an entry, also the one who is absent throughout, and the
  // entries follow the roster, b before a, not the alphabet.
  EXPECT_EQ(result["assignments"].dump(), R"j({"b":{},"a":{}})j");
  std::vector<std::string> keys;
  for (const auto& [key, value] : result.items()) keys.push_back(key);
  // Compared as a list, so the order of the top-level keys is fixed along with their names.
  EXPECT_EQ(keys, (std::vector<std::string>{"success", "assignments", "validation"}));
  // The verification runs on an empty plan too and has nothing to object to.
  EXPECT_EQ(result["validation"]["verify"]["all_pass"], true);
}

class SchoolExample : public testing::Test {
 protected:
  // The test framework builds a new fixture for each test, so the example is read again each time
  // and no test sees another's changes.
  json school = parse_document(read_file(GAMDOK_SOURCE_DIR "/examples/school.json"));
};

TEST_F(SchoolExample, SameSeedSameRun) {
  // Equality covers the full result, logs and validation included, so any hidden source of
  // randomness or order would show.
  EXPECT_EQ(run_algorithm(school, 7), run_algorithm(school, 7));
  std::set<std::string> runs;
  for (std::uint64_t seed = 1; seed <= 3; ++seed) runs.insert(run_algorithm(school, seed)["assignments"].dump());
  // Three seeds must give three different plans; a run that ignored its seed would pass the check
  // above but leave one entry here.
  EXPECT_EQ(runs.size(), 3u);
}

TEST_F(SchoolExample, EveryCheckPassesAfterARun) {
  for (std::uint64_t seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE(seed);
    const json result = run_algorithm(school, seed);
    // Stops the test on a failed run, since the verification is read from the result right after.
    ASSERT_EQ(result["success"], true) << result.dump();
    const json& verify = result["validation"]["verify"];
    EXPECT_EQ(verify["all_pass"], true) << verify.dump(2);
    // Stricter than success: a plan that needed a relaxed rule also succeeds but leaves a line in
    // the log. The example has to stay roomy enough for these seeds to fill it without one.
    EXPECT_EQ(result["validation"]["logs"], json::array());
  }
}

}  // namespace
}  // namespace gamdok
