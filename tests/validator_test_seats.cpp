// Checks 1 and 2: every seat of every period filled exactly once.
#include "validator/validator.h"

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace gamdok {
namespace {

using Messages = std::vector<std::string>;

// Equality compares both lists element by element, so a test pins the order of the messages as
// well as their text. An empty Coverage means both checks had nothing to report.
struct Coverage {
  Messages missing;  // check 1
  Messages doubled;  // check 2
  bool operator==(const Coverage&) const = default;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Coverage. A failed comparison then shows the messages as readable JSON lists.
void PrintTo(const Coverage& c, std::ostream* out) {
  *out << json(c.missing).dump() << " / " << json(c.doubled).dump();
}

// Gives labels_by_period[p][i] to teacher "t{i}" in periods[p], adding the
// teachers that `teachers` lacks, and returns the messages of checks 1 and 2.
Coverage coverage(const json& config, const json& periods, const json& class_subjects,
                  const std::vector<std::vector<std::string>>& labels_by_period, json teachers = json::array()) {
  // Keyed by teacher id, then by period id. A teacher holds at most one label per period, which is
  // why several labels in one period are spread over several teachers.
  json assignments = json::object();
  for (std::size_t p = 0; p < labels_by_period.size(); ++p) {
    for (std::size_t i = 0; i < labels_by_period[p].size(); ++i) {
      const std::string id = "t" + std::to_string(i);
      // Since i rises from 0, a short list grows in step and entry i stays teacher "t{i}". A list
      // passed in must therefore begin with t0, t1 and so on in that order.
      if (i >= teachers.size()) teachers.push_back({{"id", id}, {"name", id}});
      // The index p follows the order of the period list as passed, whatever the dates and names
      // in it say.
      assignments[id][periods[p]["id"].get<std::string>()] = labels_by_period[p][i];
    }
  }
  const json record = generate_verify_data(teachers, periods, assignments, class_subjects, json::object(), config);
  const json& checks = record["checks"];
  // Each pass flag has to agree with its own message list, so every caller tests this as well.
  // EXPECT is needed here because ASSERT can't be used in a function that returns a value.
  EXPECT_EQ(checks[0]["pass"], checks[0]["messages"].empty());
  EXPECT_EQ(checks[1]["pass"], checks[1]["messages"].empty());
  return {checks[0]["messages"].get<Messages>(), checks[1]["messages"].get<Messages>()};
}

const json ONE_PERIOD = json::parse(R"~([{"id": "P", "date": "2024-03-04", "name": "1교시"}])~");

// A message of check 1 or 2 about the period of ONE_PERIOD.
std::string seat_message(const char* what, const char* area, int required, int present) {
  // The date and period name repeat those of ONE_PERIOD and must change with them. For example,
  // missing("1-1", 2, 1) yields "[2024-03-04 1교시] '1-1' 배정 누락 (필요 2명, 배정 1명)".
  return "[2024-03-04 1교시] '" + std::string(area) + "' " + what + " (필요 " + std::to_string(required) + "명, 배정 " +
         std::to_string(present) + "명)";
}
std::string missing(const char* area, int required, int present) {
  return seat_message("배정 누락", area, required, present);
}
std::string doubled(const char* area, int required, int present) {
  return seat_message("중복 배정", area, required, present);
}
// A label of an area that has no seat in the period.
std::string unplanned(const char* area, int present) {
  // No required number appears, since the plan asks for nobody there. The tests expect this
  // message from check 2, among the doubled ones.
  return "[2024-03-04 1교시] '" + std::string(area) + "' 자리는 시험 계획에 없습니다 (배정 " + std::to_string(present) + "명)";
}

TEST(VerifySeats, OnePeriod) {
  struct Case {
    const char* label;
    const char* config;  // merged over grade 1 with one class
    const char* subject;
    // Label i goes to teacher "t{i}" in the single period.
    std::vector<std::string> labels;
    Coverage expected;
  };
  // Labels are counted per area, so "1-1(정)" and "1-1(부)" together fill the two places of area
  // 1-1. In the last case the plan holds 1-1, 1-2 and 1학년(복): 1-1 has 0 of 2, 1-2 has 3 of 2 and
  // the hallway 0 of 1. Area 9-9 comes before 8-8 because its label is met first.
  const Case cases[] = {
      {"exam with two invigilators", "{}", "국어", {"1-1(정)", "1-1(부)"}, {}},
      {"cleared seat", "{}", "국어", {"1-1(정)", "-", ""}, {{missing("1-1", 2, 1)}, {}}},
      {"duplicated seat", "{}", "국어", {"1-1(정)", "1-1(부)", "1-1(부)"}, {{}, {doubled("1-1", 2, 3)}}},
      {"class period needs one supervisor", "{}", "수업", {"1-1(수업)"}, {}},
      {"one invigilator per class", R"~({"invigCounts": {"1": {"class": 1}}})~", "국어", {"1-1(정)"}, {}},
      {"invigilator count as text", R"~({"invigCounts": {"1": {"class": " 1 "}}})~", "국어", {"1-1(정)"}, {}},
      {"unreadable invigilator count takes the default",
       R"~({"invigCounts": {"1": {"class": "one"}}})~",
       "국어",
       {"1-1(정)"},
       {{missing("1-1", 2, 1)}, {}}},
      {"no subject: the room needs nobody", "{}", "", {"1-1(정)"}, {{}, {unplanned("1-1", 1)}}},
      {"class count that is no integer counts as none",
       R"~({"classes": {"1": "1"}})~",
       "국어",
       {"1-1(정)", "1-1(부)"},
       {{}, {unplanned("1-1", 2)}}},
      {"grades as text, unusable grades skipped",
       R"~({"grades": ["1", null, [2]]})~",
       "국어",
       {"1-1(정)", "1-1(부)"},
       {}},
      {"special rooms numbered when there are two",
       R"~({"special": {"1": 2}, "invigCounts": {"1": {"special": 2}}})~",
       "국어",
       {"1-1(정)", "1-1(부)", "1학년(특수1)", "1학년(특수1)(부)", "1학년(특수2)"},
       {{missing("1학년(특수2)", 2, 1)}, {}}},
      {"one separated room, also in a class period",
       R"~({"separated": {"1": 1}})~",
       "수업",
       {"1-1(수업)", "1학년(분리)"},
       {}},
      {"hallway posts share an area, the long form included",
       R"~({"hallways": {"1": 2}})~",
       "국어",
       {"1-1(정)", "1-1(부)", "1학년(복1)", "1학년(복도2)"},
       {}},
      {"no hallway in a class period",
       R"~({"hallways": {"1": 1}})~",
       "수업",
       {"1-1(수업)", "1학년(복)"},
       {{}, {unplanned("1학년(복)", 1)}}},
      {"areas in seat order, then unplanned areas as met",
       R"~({"classes": {"1": 2}, "hallways": {"1": 1}})~",
       "국어",
       {"9-9(정)", "1-2(정)", "1-2(부)", "1-2(부)", "8-8"},
       {{missing("1-1", 2, 0), missing("1학년(복)", 1, 0)},
        {doubled("1-2", 2, 3), unplanned("9-9", 1), unplanned("8-8", 1)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    json config = json::parse(R"~({"grades": [1], "classes": {"1": 1}})~");
    // update() replaces whole top-level keys. A case that sets "classes" drops the base class
    // counts, while one that sets only "hallways" keeps grade 1 with its one class.
    config.update(json::parse(c.config));
    const json class_subjects = {{"P", {{"1", c.subject}}}};
    EXPECT_EQ(coverage(config, ONE_PERIOD, class_subjects, {c.labels}), c.expected);
  }
}

TEST(VerifySeats, PeriodsInPeriodOrder) {
  const json config = json::parse(R"~({"grades": [1, 2], "classes": {"1": 1, "2": 1},
    "invigCounts": {"1": {"class": 1}, "2": {"class": 1}}})~");
  // The second period is listed first on purpose: the expected messages start with 1교시, so they
  // can't simply follow the list. It also means the first label list below belongs to P2.
  const json periods = json::parse(R"~([
    {"id": "P2", "date": "2024-03-04", "name": "2교시"},
    {"id": "P1", "date": "2024-03-04", "name": "1교시"}
  ])~");
  // P2 has no subject for grade 1, so area 1-1 is planned in P1 only.
  const json class_subjects = json::parse(R"~({"P1": {"1": "국어", "2": "수학"}, "P2": {"2": "영어"}})~");
  // t0 is absent for the whole exam: the labels it holds still fill seats.
  const json teachers = json::parse(R"~([{"id": "t0", "name": "t0", "isAbsentAll": true}])~");
  // P2 gets 1-1, which it doesn't plan, and lacks 2-1. P1 gets 2-1 and lacks 1-1.
  EXPECT_EQ(coverage(config, periods, class_subjects, {{"1-1(정)"}, {"2-1(정)"}}, teachers),
            (Coverage{{"[2024-03-04 1교시] '1-1' 배정 누락 (필요 1명, 배정 0명)",
                       "[2024-03-04 2교시] '2-1' 배정 누락 (필요 1명, 배정 0명)"},
                      {"[2024-03-04 2교시] '1-1' 자리는 시험 계획에 없습니다 (배정 1명)"}}));
  // With the labels exchanged and 1-1 added in P1, every planned seat is filled once. The helper
  // appends t1 for the second label of P1.
  EXPECT_EQ(coverage(config, periods, class_subjects, {{"2-1(정)"}, {"1-1(정)", "2-1(정)"}}, teachers), Coverage{});
}

TEST(VerifySeats, RoomCountsAreBounded) {
  // The count is a valid integer, so it isn't treated as no classes. It has to be refused with an
  // error, because listing that many rooms would exhaust time and memory.
  const json config = json::parse(R"~({"grades": [1], "classes": {"1": 4000000000000}})~");
  const json class_subjects = json::parse(R"~({"P": {"1": "국어"}})~");
  EXPECT_THROW(coverage(config, ONE_PERIOD, class_subjects, {}), std::runtime_error);
}

}  // namespace
}  // namespace gamdok
