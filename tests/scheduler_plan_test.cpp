// The scheduler's parts on their own: the slot plan, the sort score and the
// role permissions of the candidate filter.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scheduler/candidates.h"
#include "scheduler/run_state.h"
#include "scheduler/score.h"
#include "scheduler/slot_plan.h"

namespace gamdok::scheduler {
namespace {

// "name type role subject grade" per slot; subject "-" for the slots that
// carry none of their own.
std::vector<std::string> describe(const std::vector<Slot>& slots) {
  std::vector<std::string> out;
  for (const Slot& slot : slots) {
    // Only class slots have their subject pointer followed; for the others it may not point to a
    // value.
    std::string subject = slot.is_class() ? slot.subject->get<std::string>() : "-";
    out.push_back(slot.name + " " + std::string(slot.type) + " " + std::string(role_text(slot.role)) + " " + subject +
                  " " + slot.grade);
  }
  return out;
}

TEST(SlotPlan, SlotsOfAPeriod) {
  struct Case {
    const char* label;
    const char* config;
    const char* subjects;  // classSubjects of period "P"
    std::vector<std::string> slots;
  };
  // In an exam period this makes 2 classes * 2 + 1 special room * 2 + 1 hallway = 7 slots. In a
  // class period it makes 2 * 1 + 2 = 4.
  const char* example = R"({"grades": [1], "classes": {"1": 2}, "special": {"1": 1}, "separated": {"1": 0},
      "hallways": {"1": 1}, "invigCounts": {"1": {"class": 2, "special": 2, "separated": 1}}})";
  // The expected lists also fix the order: grades as the config lists them, and within a grade
  // classes, special rooms, separated rooms, hallways. Without a count in invigCounts a class gets
  // two slots and a special room one. A count of 0 still gives one slot and a count of 3 gives
  // two. A room number appears only when a grade has several rooms of that kind, and a negative
  // number of rooms gives none.
  const Case cases[] = {
      {"exam period",
       example,
       R"({"1": "국어"})",
       {"1-1 class 정 국어 1", "1-1 class 부 국어 1", "1-2 class 정 국어 1", "1-2 class 부 국어 1",
        "1학년(특수) special 특수 - 1", "1학년(특수) special 특수(부) - 1", "1학년(복) hallway 복도 - 1"}},
      {"class period: one supervisor per class, rooms as usual, no hallway",
       example,
       R"({"1": "수업"})",
       {"1-1 class 수업 수업 1", "1-2 class 수업 수업 1", "1학년(특수) special 특수 - 1",
        "1학년(특수) special 특수(부) - 1"}},
      {"no subject: no slot at all", example, R"({"1": ""})", {}},
      {"grade without entry", example, R"({"2": "국어"})", {}},
      {"single invigilators; several rooms are numbered",
       R"({"grades": [1], "classes": {"1": 1}, "special": {"1": 2}, "separated": {"1": 1}, "hallways": {"1": 2},
           "invigCounts": {"1": {"class": 1, "separated": 0}}})",
       R"({"1": "수학"})",
       {"1-1 class 정 수학 1", "1학년(특수1) special 특수 - 1", "1학년(특수2) special 특수 - 1",
        "1학년(분리) separated 분리 - 1", "1학년(복1) hallway 복도 - 1", "1학년(복2) hallway 복도 - 1"}},
      {"three invigilators still give two slots; counts by integer reading",
       R"({"grades": [1], "classes": {"1": 1}, "separated": {"1": 2},
           "invigCounts": {"1": {"class": 3, "separated": "2"}}})",
       R"({"1": "수학"})",
       {"1-1 class 정 수학 1", "1-1 class 부 수학 1", "1학년(분리1) separated 분리 - 1",
        "1학년(분리1) separated 분리(부) - 1", "1학년(분리2) separated 분리 - 1",
        "1학년(분리2) separated 분리(부) - 1"}},
      {"grades in list order; text grades; counts below 1",
       R"({"grades": ["3", 1], "classes": {"1": 1, "3": 1}, "special": {"1": -2}, "hallways": {"3": 0}})",
       R"({"1": "영어", "3": "과학"})",
       {"3-1 class 정 과학 3", "3-1 class 부 과학 3", "1-1 class 정 영어 1", "1-1 class 부 영어 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const json config = json::parse(c.config);
    // The inner pair of a text and a value makes this an object, {"P": ...}, not an array.
    const json class_subjects = {{"P", json::parse(c.subjects)}};
    const PeriodSeats seats = read_period_seats(config, class_subjects, "P");
    const std::vector<Slot> slots = list_slots(seats);
    EXPECT_EQ(describe(slots), c.slots);
    // The count is worked out without the list, so the two could drift apart when a slot rule
    // changes in one place only.
    EXPECT_EQ(seats.count, static_cast<std::int64_t>(slots.size()));
  }
}

TEST(SlotPlan, CountsWithoutListing) {
  // 1000000000000 classes * 2 invigilators + 3 hallway posts = 2000000000003. No invigCounts is
  // given, so the default of two per class applies. Building the list for this would exhaust
  // memory.
  const json config = json::parse(R"({"grades": [1], "classes": {"1": 1000000000000}, "hallways": {"1": 3}})");
  const json class_subjects = json::parse(R"({"P": {"1": "국어"}})");
  EXPECT_EQ(read_period_seats(config, class_subjects, "P").count, 2000000000003);
}

TEST(SortScore, WorkedExample) {
  // Teacher A: availability 4, one "정", one slot today. Teacher B:
  // availability 4, two "부", none today.
  TeacherState a;
  a.avail = 4;
  a.assigned_total = 1;
  a.today = 1;
  a.role_counts[role_class_index("정")] = 1;
  TeacherState b;
  b.avail = 4;
  b.assigned_total = 2;
  b.role_counts[role_class_index("부")] = 2;

  const Scoring fatigue = read_scoring(json::object());
  // The workload is stored in the state and has to be computed again whenever the counts or the
  // weights change; base_score gets it ready-made.
  a.workload = compute_workload(a.role_counts, fatigue);
  b.workload = compute_workload(b.role_counts, fatigue);
  // The value splits into 1/4 * 100000 = 25000 for the one "정" against availability 4, 1250 for
  // the workload and 10 for the slot today. Teacher B has no "정", so only a workload part of 1500
  // is left and B sorts far ahead.
  EXPECT_DOUBLE_EQ(base_score(a, SlotRole::main, fatigue), 26260);
  EXPECT_DOUBLE_EQ(base_score(b, SlotRole::main, fatigue), 1500);

  const Scoring count = read_scoring(json::parse(R"({"balanceStrategy": "COUNT"})"));
  // With COUNT the plain number of slots takes the place of the workload: 1/4 * 1000 = 250 for A
  // and 2/4 * 1000 = 500 for B. The workloads computed above are still set and must not matter.
  EXPECT_DOUBLE_EQ(base_score(a, SlotRole::main, count), 25260);
  EXPECT_DOUBLE_EQ(base_score(b, SlotRole::main, count), 500);

  // Every second invigilator weighs the "부" count; weights by integer reading.
  const Scoring heavy = read_scoring(json::parse(R"({"fatigueSub": "10"})"));
  b.workload = compute_workload(b.role_counts, heavy);
  // Two "부" at weight 10 make a workload of 20, and 20/4 * 1000 = 5000. The role part is 2/4 *
  // 100000 = 50000, as this slot role weighs "부" and not "특수".
  EXPECT_DOUBLE_EQ(base_score(b, SlotRole::special_sub, heavy), 50000 + 5000);
}

TEST(SortScore, RoleCountOfEachSlotRole) {
  // Counts 1 to 6 in ROLE_COL order tell which one a slot role weighs.
  TeacherState state;
  // Different counts matter here: with equal ones, a slot role that weighs the wrong count would
  // still pass.
  for (std::size_t i = 0; i < state.role_counts.size(); ++i) state.role_counts[i] = static_cast<std::int64_t>(i) + 1;
  const Scoring count = read_scoring(json::parse(R"({"balanceStrategy": "COUNT"})"));
  struct Case {
    SlotRole role;
    const char* counted;
  };
  const Case cases[] = {
      {SlotRole::main, "정"},          {SlotRole::sub, "부"},           {SlotRole::special_sub, "부"},
      {SlotRole::separated_sub, "부"}, {SlotRole::supervision, "수업"}, {SlotRole::hallway, "복도"},
      {SlotRole::separated, "분리"},   {SlotRole::special, "특수"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(role_text(c.role));
    // Only role counts are set, so the score is the role part alone, with no slot total or slot
    // today mixed in.
    EXPECT_DOUBLE_EQ(base_score(state, c.role, count),
                     static_cast<double>(state.role_counts[role_class_index(c.counted)]) * 100000);
  }
}

TEST(CandidateRules, RolePermission) {
  struct Case {
    const char* teacher;
    SlotRole role;
    const char* grade;
    bool admitted;
  };
  // A second invigilator in a special or separated room needs two flags, the one for the room kind
  // and isSub; either alone is refused. These flags are read by truthiness, so "yes" admits while
  // 0 and "" deny. Supervision reads its flags differently: 0 and null still admit, and grade 4
  // admits even when isClass4 is false.
  const Case cases[] = {
      {R"({"isMain": true})", SlotRole::main, "1", true},
      {R"({"isMain": 0, "isSub": true, "isHallway": true, "isSeparated": true, "isSpecial": true})", SlotRole::main,
       "1", false},
      {R"({"isSub": true})", SlotRole::sub, "1", true},
      {R"({"isMain": true})", SlotRole::sub, "1", false},
      {R"({"isSpecial": true})", SlotRole::special, "1", true},
      {R"({"isSpecial": true})", SlotRole::special_sub, "1", false},
      {R"({"isSub": true})", SlotRole::special_sub, "1", false},
      {R"({"isSub": true, "isSpecial": true})", SlotRole::special_sub, "1", true},
      {R"({"isSeparated": "yes"})", SlotRole::separated, "1", true},
      {R"({"isSeparated": true})", SlotRole::separated_sub, "1", false},
      {R"({"isSub": true, "isSeparated": true})", SlotRole::separated_sub, "1", true},
      {R"({"isHallway": true})", SlotRole::hallway, "1", true},
      {R"({"isHallway": ""})", SlotRole::hallway, "1", false},
      // Class supervision asks for the grade's flag only, which only false denies.
      {R"({"isMain": false})", SlotRole::supervision, "1", true},
      {R"({"isClass1": false})", SlotRole::supervision, "1", false},
      {R"({"isClass1": 0, "isClass2": null})", SlotRole::supervision, "1", true},
      {R"({"isClass1": false})", SlotRole::supervision, "2", true},
      {R"({"isClass3": false})", SlotRole::supervision, "3", false},
      {R"({"isClass1": false, "isClass2": false, "isClass3": false, "isClass4": false})", SlotRole::supervision, "4",
       true},
  };
  const json subject = "국어";
  const std::string id = "P", date = "2024-03-04", name = "1교시";
  // Period keeps pointers to these strings, as the slot does to the subject, so they are named
  // variables that outlive the loop.
  const Period period{0, 0, &id, &date, &name, 1};
  DailyLow low;
  low.start_day(1);
  // The teachers built below have no homeroom, subject, absence or earlier slot, so the other
  // rules find nothing to object to and the flags decide.
  const json no_rules = json::object();
  CandidateRules rules(no_rules, low);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.teacher) + " " + std::string(role_text(c.role)) + " " + c.grade);
    json teachers = json::array({json::parse(c.teacher)});
    teachers[0]["id"] = "t";
    const std::vector<TeacherState> states = make_states(teachers);
    // The type stays "class" even for hallway and special roles: permission follows the role, not
    // the type.
    const Slot slot{std::string(c.grade) + "-1", "class", c.role, c.grade, &subject};
    std::vector<std::size_t> candidates;
    rules.gather(states, {0}, period, slot, 0, candidates);
    EXPECT_EQ(candidates.size(), c.admitted ? 1u : 0u);
  }
}

TEST(DailyLow, FollowsTheLowestCount) {
  DailyLow low;
  low.start_day(3);
  // The argument is the count a teacher had before the new slot. Two of three teachers leave 0, so
  // the lowest is still 0; the third raise below leaves nobody there and the lowest becomes 1.
  low.raise(0);
  low.raise(0);
  EXPECT_EQ(low.low(), 0);
  low.raise(0);
  EXPECT_EQ(low.low(), 1);
  // One teacher goes from 1 to 2 and then to 3, while the other two stay at 1 and hold the lowest
  // count there.
  low.raise(1);
  low.raise(2);
  EXPECT_EQ(low.low(), 1);
  // A new day forgets the counts of the day before.
  low.start_day(3);
  EXPECT_EQ(low.low(), 0);
}

}  // namespace
}  // namespace gamdok::scheduler
