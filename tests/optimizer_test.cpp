// The plan optimizer against an exhaustive search and the verification:
// tiny random documents are solved to their optimum, the bounds never pass
// it, the counters agree with a recount, and pins and seeds hold.
#include "optimizer/optimizer.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "optimizer/bound.h"
#include "optimizer/model.h"
#include "optimizer/plan.h"
#include "scheduler/candidates.h"
#include "labels/labels.h"
#include "validator/validator.h"

namespace gamdok {
namespace {

using optimizing::NONE;

// A tiny random document: one grade, two periods on one date and one on
// the next, at most two seats a period, three or four teachers with random
// permissions, subjects, homerooms, absences and limits, random rules.
json tiny_document(std::mt19937& random) {
  // Takes the generator's numbers directly. The standard fixes the sequence of mt19937 but not the
  // results of its distributions, so one seed gives the same documents on every platform. Adding
  // or moving a draw changes all that follow.
  auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
  json document = EMPTY_DATA;
  json& config = document["config"];
  config["grades"] = {1};
  // Each shape gives two seats a period at most: two on one class, a class and a special room, a
  // class and a hallway, or two classes with one each. Three periods make six seats, so four
  // teachers leave at most 5^6 = 15625 plans to search.
  const int shape = static_cast<int>(random() % 4);
  config["classes"]["1"] = shape == 3 ? 2 : 1;
  config["invigCounts"]["1"] = {{"class", shape == 0 ? 2 : 1}};
  config["special"]["1"] = shape == 1 ? 1 : 0;
  config["hallways"]["1"] = shape == 2 ? 1 : 0;
  json& rules = config["rules"];
  if (chance(50)) rules["balanceStrategy"] = "COUNT";
  if (chance(30)) rules["maxConsecutive"] = 1;
  if (chance(30)) rules["maxDailyDiff"] = 1;
  if (chance(20)) rules["excludeSubject"] = false;

  // The third subject is drawn for periods only; teachers get one of the first two.
  const char* subjects[] = {"국어", "수학", "수업"};
  for (int p = 0; p < 3; ++p) {
    const std::string id = "p" + std::to_string(p);
    // Periods 0 and 1 become the first and second of one day, and period 2 the first of the next,
    // so only the first two can follow each other within a day.
    document["periods"].push_back({{"id", id}, {"date", p < 2 ? "2026-07-01" : "2026-07-02"},
                                   {"name", std::to_string(p < 2 ? p + 1 : 1) + "교시"}});
    document["classSubjects"][id]["1"] = subjects[random() % 3];
  }
  const int teachers = 3 + static_cast<int>(random() % 2);
  for (int t = 0; t < teachers; ++t) {
    json teacher = {{"id", "t" + std::to_string(t)}, {"name", "교사" + std::to_string(t)},
                    {"subject", subjects[random() % 2]}};
    for (const char* flag : {"isMain", "isSub", "isHallway", "isSpecial"}) teacher[flag] = chance(75);
    if (chance(15)) teacher["isClass1"] = false;
    if (chance(20)) teacher["homeroom"] = "1-1";
    if (chance(20)) teacher["absences"]["p" + std::to_string(random() % 3)] = {{"type", "ALL"}};
    if (chance(25)) teacher["maxPeriods"] = 1 + static_cast<int>(random() % 2);
    if (chance(10)) teacher["isAbsentAll"] = true;
    document["teachers"].push_back(std::move(teacher));
  }
  return document;
}

// Positions of the checks that judge absolute rules: 2 to 8 and 10.
constexpr int ABSOLUTE_CHECKS[] = {1, 2, 3, 4, 5, 6, 7, 9};

// Positions start at 0, one below the check's number. Indexing a const json checks no bounds, so
// the position must exist.
std::size_t messages_of(const json& validation, int check) {
  return validation["verify"]["checks"][check]["messages"].size();
}

// The score counts only for an allowed plan; the search drops the others before comparing.
struct Judged {
  bool allowed;  // breaks no absolute rule
  optimizing::Score score;
};

// The verification's judgement of a plan, with empty seats counted from the
// model's seats and the balance from the labels alone.
Judged judge(const json& document, const optimizing::Model& model, const json& assignments) {
  const json& config = document["config"];
  json validation = summarize(document["teachers"], document["periods"], assignments, document["classSubjects"],
                              config["rules"], config, json::array());
  Judged judged{true, {}};
  for (int check : ABSOLUTE_CHECKS) judged.allowed = judged.allowed && messages_of(validation, check) == 0;
  std::int64_t labels = 0;
  // Counts cells without reading them, so the plan must hold neither blank cells nor labels that
  // name no seat. With six seats and four cells, two seats are empty.
  for (const auto& [id, cells] : assignments.items()) labels += static_cast<std::int64_t>(cells.size());
  judged.score.empty = static_cast<std::int64_t>(model.seats.size()) - labels;
  // These two checks are not among the absolute ones: their messages make a plan worse but do not
  // forbid it. The score's changed figure is left as initialised, which fits runs that do not
  // start from a plan.
  judged.score.messages = static_cast<std::int64_t>(messages_of(validation, 8) + messages_of(validation, 10));
  const PlanFigures figures = plan_figures(document, assignments, validation);
  judged.score.peak = figures.peak;
  judged.score.spread = figures.spread;
  return judged;
}

// Assignments with holders[s] on seat s (NONE: empty).
json assignments_of(const optimizing::Model& model, const std::vector<std::size_t>& holders) {
  json assignments = json::object();
  for (const auto& teacher : model.teachers) assignments[*teacher.id] = json::object();
  for (std::size_t s = 0; s < holders.size(); ++s) {
    if (holders[s] == NONE) continue;
    // A teacher has one cell per period, so a second seat in the same period would overwrite the
    // first; callers must give each teacher one seat a period at most. The seat's label can depend
    // on who holds it, and variant picks the one for this teacher.
    assignments[*model.teachers[holders[s]].id][*model.periods[model.seats[s].period].id] =
        model.seats[s].label[model.variant(holders[s], s)];
  }
  return assignments;
}

struct Exhaustive {
  // The first figure starts at its maximum, so the first allowed plan takes its place.
  optimizing::Score best{INT64_MAX, 0, 0, 0, 0};
  // Stays at INT64_MAX when no allowed plan fills every seat. This and the least spread are
  // minimised separately and may come from different plans.
  std::int64_t least_peak = INT64_MAX;    // over allowed complete plans
  std::int64_t least_spread = INT64_MAX;  // likewise
};

// Every plan, each seat empty or held by a teacher free in its period whom
// check_label allows there, who holds the slot role's permission and who is
// not absent for the whole exam (the verification leaves the last two to
// the assignment).
Exhaustive search_all(const json& document, const optimizing::Model& model) {
  Exhaustive result;
  // Holds what depends on one seat and one teacher alone, worked out once. Rules that span several
  // seats, such as a limit on periods, are judged on the finished plan.
  std::vector<std::vector<bool>> allowed(model.seats.size());
  for (std::size_t s = 0; s < model.seats.size(); ++s) {
    for (std::size_t t = 0; t < model.teachers.size(); ++t) {
      const std::uint8_t demanded = scheduler::demanded_permissions(model.seats[s].slot);
      // Every demanded permission must be held; having just one of several is not enough.
      const bool permitted = (scheduler::held_permissions(*model.teachers[t].record) & demanded) == demanded;
      allowed[s].push_back(model.teachers[t].active && permitted &&
                           check_label(*model.teachers[t].record, *model.periods[model.seats[s].period].id,
                                       model.seats[s].label[model.variant(t, s)], document["classSubjects"],
                                       document["config"]["rules"])
                               .empty());
    }
  }
  std::vector<std::size_t> holders(model.seats.size(), NONE);
  // Fills the seats in order and tries each choice for one before moving on. The lambda receives
  // itself as self because it cannot call itself by name.
  auto visit = [&](auto& self, std::size_t seat) -> void {
    if (seat == holders.size()) {
      const Judged judged = judge(document, model, assignments_of(model, holders));
      if (!judged.allowed) return;
      result.best = std::min(result.best, judged.score);
      // The bounds speak of plans with every seat filled. A plan with gaps could have a lower peak
      // and would make the comparison unfair.
      if (judged.score.empty == 0) {
        result.least_peak = std::min(result.least_peak, judged.score.peak);
        result.least_spread = std::min(result.least_spread, judged.score.spread);
      }
      return;
    }
    // Runs one turn past the last teacher; that turn leaves the seat empty.
    for (std::size_t t = 0; t <= model.teachers.size(); ++t) {
      const std::size_t teacher = t == model.teachers.size() ? NONE : t;
      bool free = true;
      // Seats of one period lie side by side, so looking back to the period's first seat finds
      // everyone already placed in it. For an empty seat the answer means nothing, and the next
      // line ignores it.
      for (std::size_t s = model.period_begin[model.seats[seat].period]; s < seat; ++s) free = free && holders[s] != teacher;
      if (teacher != NONE && (!free || !allowed[seat][teacher])) continue;
      holders[seat] = teacher;
      self(self, seat + 1);
    }
    holders[seat] = NONE;
  };
  visit(visit, 0);
  return result;
}

TEST(OptimizerTest, SolvesTinyDocumentsToTheExhaustiveOptimum) {
  // One generator serves all rounds, so a round's document depends on those before it and cannot
  // be made alone from its number. Failures print the document for that reason.
  std::mt19937 random(7);
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const json document = tiny_document(random);
    const optimizing::Model model = optimizing::build_model(document);
    const Exhaustive exhaustive = search_all(document, model);

    OptimizeOptions options;
    // Generous on purpose, so that the step budget and not the clock ends the run.
    options.seconds = 60;
    options.steps = 20000;
    options.from_plan = false;
    const Optimized optimized = optimize(document, options);
    const Judged judged = judge(document, model, optimized.assignments);
    EXPECT_TRUE(judged.allowed) << optimized.assignments.dump();
    // First the optimizer's own figures must agree with the independent judgement; only then does
    // equality with the best score found show that the plan is optimal.
    EXPECT_EQ(judged.score, optimized.score) << optimized.assignments.dump();
    EXPECT_EQ(optimized.score, exhaustive.best) << document.dump();

    // Without a complete allowed plan there is no least value to hold the bounds against.
    if (exhaustive.least_peak != INT64_MAX) {
      ASSERT_TRUE(optimized.peak_bound.has_value());
      // A lower bound may fall short of the true least value but must never exceed it.
      EXPECT_LE(*optimized.peak_bound, exhaustive.least_peak) << document.dump();
      EXPECT_LE(optimized.spread_bound, exhaustive.least_spread) << document.dump();
    }
  }
}

// A document of two days, twelve teachers and pins, one of them a label that
// names no seat, with both fairness limits on.
json counter_document() {
  // Grade 3 does not exist, so 3-9(정) names no seat, and t1's pinned cell is blank, which pins the
  // teacher to no duty in p0. Limits of 1 and 0 are tight enough for changes to break them often.
  json document = json::parse(R"json({
    "config": {"grades": [1, 2], "classes": {"1": 2, "2": 1}, "hallways": {"2": 1}, "special": {"1": 1},
               "rules": {"maxConsecutive": 1, "maxDailyDiff": 0}},
    "periods": [], "classSubjects": {}, "teachers": [],
    "assignments": {"t0": {"p1": "3-9(정)"}, "t1": {"p0": ""}}, "pins": {"t0": {"p1": true}, "t1": {"p0": true}}})json");
  for (int p = 0; p < 6; ++p) {
    const std::string id = "p" + std::to_string(p);
    document["periods"].push_back({{"id", id}, {"date", p < 3 ? "2026-07-01" : "2026-07-02"},
                                   {"name", std::to_string(p % 3 + 1) + "교시"}});
    // Grade 1 sits 국어 in the even periods, the subject of every teacher with an even number, so
    // the rule on a teacher's own subject comes into play.
    document["classSubjects"][id] = {{"1", p % 2 == 0 ? "국어" : "수업"}, {"2", "수학"}};
  }
  for (int t = 0; t < 12; ++t) {
    document["teachers"].push_back({{"id", "t" + std::to_string(t)}, {"name", "교사" + std::to_string(t)},
                                    {"subject", t % 2 == 0 ? "국어" : "영어"}, {"isMain", true}, {"isSub", true},
                                    {"isHallway", true}, {"isSpecial", t < 5}, {"isAbsentAll", t == 7}});
  }
  return document;
}

TEST(OptimizerTest, CountersAgreeWithRecountOnRandomChanges) {
  const json document = counter_document();
  const optimizing::Model model = optimizing::build_model(document);
  optimizing::Plan plan(model);
  // Enters by hand the two pins of the document: teacher 0 is busy in period 1 with a label
  // outside the seats, and teacher 1 is kept free in period 0.
  plan.hold_foreign(0, 1, "3-9(정)");
  plan.block(1, 0);
  std::mt19937 random(3);
  for (int change = 0; change < 3000; ++change) {
    // Halfway through, the current plan becomes the starting one, so the counters are tested both
    // without a start and with changes counted against it.
    if (change == 1500) plan.mark_start(plan.holders());
    const std::size_t seat = random() % model.seats.size();
    // A held seat is always vacated and an empty one filled if the teacher drawn may take it, so
    // the plan keeps filling and emptying. A refused teacher changes nothing, yet the counters are
    // compared all the same.
    if (plan.holder(seat) != NONE) {
      plan.vacate(seat);
    } else {
      const std::size_t teacher = random() % model.teachers.size();
      if (plan.can_take(teacher, seat)) plan.assign(teacher, seat);
    }
    ASSERT_EQ(plan.rank(), plan.recount()) << "change " << change;
  }
}

TEST(OptimizerTest, KeepsPinsAndBreaksNoAbsoluteRule) {
  json document = counter_document();
  // Pinned on the teacher's own subject: kept although the rules forbid it.
  document["assignments"]["t2"] = {{"p0", "1-1(정)"}, {"p2", "1-2(부)"}};
  // Only p0 is pinned. The cell in p2 is an ordinary assignment that the optimizer may move.
  document["pins"]["t2"] = {{"p0", true}};
  OptimizeOptions options;
  options.steps = 5000;
  const Optimized optimized = optimize(document, options);
  const json& plan = optimized.assignments;
  EXPECT_EQ(plan["t0"]["p1"], "3-9(정)");
  EXPECT_EQ(plan["t2"]["p0"], "1-1(정)");
  // A blank pin holds as well: t1 gets no duty in p0, and the result has no cell there.
  EXPECT_FALSE(plan["t1"].contains("p0"));
  EXPECT_EQ(optimized.score.empty, 0);

  const json& config = document["config"];
  json validation = summarize(document["teachers"], document["periods"], plan, document["classSubjects"],
                              config["rules"], config, json::array());
  const json& subject_check = validation["verify"]["checks"][5]["messages"];
  // Exactly one message: the pinned cell is kept although it breaks the rule, and the optimizer
  // adds no breach of its own.
  EXPECT_EQ(subject_check, json::array({"[교사2] 본인 담당교과(국어) 배정 위반"})) << subject_check.dump();
  // The pinned label that names no seat is the one seat too many.
  EXPECT_EQ(validation["verify"]["checks"][1]["messages"],
            json::array({"[2026-07-01 2교시] '3-9' 자리는 시험 계획에 없습니다 (배정 1명)"}));
  // Positions 1 and 5 were checked above, each with the one message its pin causes. Positions 8
  // and 10 are left out because a plan may break those limits.
  for (int check : {0, 2, 3, 4, 6, 7, 9}) EXPECT_EQ(messages_of(validation, check), 0U) << check;
}

TEST(OptimizerTest, SeedAndStepBudgetReproduceThePlan) {
  const json document = counter_document();
  OptimizeOptions options;
  // Far more than the steps should need: if time ran out first, the plan would depend on the speed
  // of the machine.
  options.seconds = 60;
  options.steps = 3000;
  options.seed = 11;
  const Optimized first = optimize(document, options);
  EXPECT_EQ(optimize(document, options).assignments, first.assignments);
  // The full count shows that the step budget ended the run.
  EXPECT_EQ(first.steps, 3000U);
}

TEST(OptimizerTest, StartingFromAPlanChangesOnlyWhatItMust) {
  json document = counter_document();
  OptimizeOptions options;
  options.steps = 20000;
  options.from_plan = false;
  // The result keeps the pinned 3-9(정), so the second run meets the same pins as the first.
  document["assignments"] = optimize(document, options).assignments;
  options.from_plan = true;
  const Optimized again = optimize(document, options);
  // Holds only if the first run left nothing to improve, since a better plan would count its moves
  // as changes; hence the large step budget.
  EXPECT_EQ(again.score.changed, 0);
  EXPECT_EQ(again.assignments, document["assignments"]);
}

TEST(OptimizerTest, ExplainsSeatsNobodyMayTake) {
  // The class seat is open to a alone, because b teaches the subject examined and c is absent. The
  // special seat needs a permission that only c has, so it must stay empty.
  const json document = json::parse(R"({
    "config": {"grades": [1], "classes": {"1": 1}, "special": {"1": 1}, "invigCounts": {"1": {"class": 1}}},
    "periods": [{"id": "p1", "date": "2026-07-01", "name": "1교시"}],
    "classSubjects": {"p1": {"1": "국어"}},
    "teachers": [
      {"id": "a", "name": "가", "isMain": true, "subject": "수학"},
      {"id": "b", "name": "나", "isMain": true, "subject": "국어"},
      {"id": "c", "name": "다", "isMain": true, "isSpecial": true, "absences": {"p1": {"type": "ALL"}}}]})");
  const Optimized optimized = optimize(document, {});
  EXPECT_EQ(optimized.assignments["a"]["p1"], "1-1(정)");
  EXPECT_EQ(optimized.score.empty, 1);
  ASSERT_EQ(optimized.empty_seats.size(), 1U);
  const json& report = optimized.empty_seats[0];
  EXPECT_EQ(report["seat"], "1학년(특수)");
  // Each teacher is counted under one reason, so the numbers add up to the three teachers. a also
  // holds another seat in this period but appears only under the missing permission.
  EXPECT_EQ(report["excluded"], json::parse(R"({"권한 없음": 2, "결시": 1, "같은 교시 다른 자리": 0, "담임 학급": 0,
                                                "담당 교과": 0, "연속 규칙": 0, "최대 시간": 0})"));
  EXPECT_EQ(report["text"], "7/1 1교시 '1학년(특수)' 특수 미배정: 권한 없음 2명 결시 1명 → 특수 권한 교사 1명 추가");
  // An absent teacher does not count as available even with the permission: none for one seat,
  // which makes the period short.
  EXPECT_EQ(optimized.demand[1]["text"], "7/1 1교시: 특수 자리 1 · 가능한 교사 0명");
  EXPECT_EQ(optimized.demand[1]["short"], true);
  EXPECT_EQ(optimized.demand[0]["text"], "7/1 1교시: 정 자리 1 · 가능한 교사 1명");

  json nobody = document;
  // With no teachers at all, both seats are reported empty and the first still gets a remedy.
  nobody["teachers"] = json::array();
  const Optimized empty = optimize(nobody, {});
  EXPECT_EQ(empty.score.empty, 2);
  EXPECT_EQ(empty.empty_seats[0]["remedy"], "정감독 권한 교사 1명 추가");
}

}  // namespace
}  // namespace gamdok
