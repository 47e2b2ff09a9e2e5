// The plan across time: changes between plans and since publishing, earlier
// exams' totals matched and carried, the balance of the year, and the next
// exam.
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "history/carried_totals.h"
#include "history/next_exam.h"
#include "history/plan_changes.h"
#include "history/published.h"
#include "optimizer/model.h"
#include "optimizer/optimizer.h"
#include "optimizer/plan.h"

namespace gamdok {
namespace {

// Two days with one class seat each; a and b held both seats in an earlier
// exam, c none.
json exam_document() {
  // The absences, pins, published record and title are there for next_exam to drop, and note is an
  // extra key it must keep. The raw string needs its own delimiter because labels such as "1-1(정)"
  // contain the sequence that would end a plain one.
  return json::parse(R"json({
    "config": {"grades": [1], "classes": {"1": 1}, "invigCounts": {"1": {"class": 1}},
               "rules": {"balanceStrategy": "COUNT"}, "examDates": ["2026-04-20"]},
    "exam": {"title": "1학기 중간고사", "school": "한빛고"},
    "periods": [{"id": "p1", "date": "2026-04-20", "name": "1교시"}, {"id": "p2", "date": "2026-04-21", "name": "1교시"}],
    "classSubjects": {"p1": {"1": "국어"}, "p2": {"1": "수학"}},
    "teachers": [{"id": "a", "name": "가", "subject": "영어", "isMain": true, "absences": {"p1": {"type": "ALL"}}},
                 {"id": "b", "name": "나", "subject": "영어", "isMain": true},
                 {"id": "c", "name": "다", "subject": "과학", "isMain": true, "isAbsentAll": true}],
    "assignments": {"a": {"p2": "1-1(정)"}, "b": {"p1": "1-1(정)"}},
    "pins": {"b": {"p1": true}}, "published": {"at": "x", "assignments": {}}, "note": "kept"})json");
}

TEST(HistoryTest, ChangesPerTeacherAndPerRoom) {
  const json before = exam_document();
  json after = before;
  // One seat moves from b to c. That makes two changed cells by teacher, one lost and one gained,
  // but a single changed cell by room; a is unchanged and must not be listed.
  after["assignments"] = {{"a", {{"p2", "1-1(정)"}}}, {"c", {{"p1", "1-1(정)"}}}, {"b", json::object()}};
  const json changes = plan_changes(before, after);
  EXPECT_EQ(changes["count"], 2);
  EXPECT_EQ(changes["teachers"], json::parse(R"json([
    {"teacher_id": "b", "name": "나", "cells": [{"period_id": "p1", "period": "2026-04-20 1교시", "before": "1-1(정)", "after": ""}]},
    {"teacher_id": "c", "name": "다", "cells": [{"period_id": "p1", "period": "2026-04-20 1교시", "before": "", "after": "1-1(정)"}]}])json"));
  EXPECT_EQ(changes["rooms"], json::parse(R"json([{"room": "1-1", "cells": [{"period_id": "p1", "period": "2026-04-20 1교시",
    "before": [{"teacher_id": "b", "name": "나", "label": "1-1(정)"}],
    "after": [{"teacher_id": "c", "name": "다", "label": "1-1(정)"}]}]}])json"));
  EXPECT_EQ(plan_changes(before, before)["count"], 0);
}

TEST(HistoryTest, ChangesSinceThePublishedPlan) {
  json document = exam_document();
  document.erase("published");
  // With nothing published, both assigned cells count as new.
  EXPECT_EQ(changes_since_published(document)["count"], 2);
  EXPECT_TRUE(changes_since_published(document)["published_at"].is_null());
  // The record holds the plan as it is now, so the edits below do not reach it. Midnight of 19
  // April plus nine hours gives the 09:00 UTC stamp expected further down.
  document["published"] = published_record(document, std::chrono::sys_days{std::chrono::April / 19 / 2026} + std::chrono::hours(9));
  // A dash means no duty, just as a missing cell does, so it is no change.
  document["assignments"]["b"]["p2"] = "-";
  EXPECT_EQ(changes_since_published(document)["count"], 0);
  // An empty text also counts as no duty. The seat passes from a to b, which again makes two
  // changed cells.
  document["assignments"]["a"]["p2"] = "";
  document["assignments"]["b"]["p2"] = "1-1(정)";
  const json changes = changes_since_published(document);
  EXPECT_EQ(changes["count"], 2);
  EXPECT_EQ(changes["published_at"], "2026-04-19T09:00:00Z");
  // A published value of the wrong type is an error and is not taken for a plan never published.
  document["published"] = 3;
  EXPECT_THROW(changes_since_published(document), std::runtime_error);
}

TEST(HistoryTest, MatchesEarlierTeachersByNameAndSubject) {
  json current = exam_document();
  // Each entry stands for one outcome: x agrees with an earlier teacher in name and subject, y in
  // name only, and z1 and z2 are alike in both. Nobody here bears the name 다.
  current["teachers"] = json::parse(R"json([{"id": "x", "name": "가", "subject": "영어"},
    {"id": "y", "name": "나", "subject": "수학"}, {"id": "z1", "name": "라", "subject": "국어"},
    {"id": "z2", "name": "라", "subject": "국어"}])json");
  json earlier = exam_document();
  earlier["teachers"].push_back({{"id", "d"}, {"name", "라"}, {"subject", "국어"}});
  // Without a title, the file name passed in takes its place.
  earlier["exam"].erase("title");
  const json match = match_earlier_exam(current, earlier, "old.json");
  EXPECT_EQ(match["title"], "old.json");
  // One main duty at the default weight makes the workload 5.
  EXPECT_EQ(match["matched"], json::parse(R"json([{"count": 1, "workload": 5, "name": "가", "subject": "영어", "teacher_id": "x"}])json"));
  ASSERT_EQ(match["ambiguous"].size(), 2U);
  // A namesake with another subject is offered as a candidate, never matched by itself.
  EXPECT_EQ(match["ambiguous"][0]["candidates"], json::parse(R"json([{"teacher_id": "y", "name": "나", "subject": "수학"}])json"));
  // Name and subject fit both teachers, so the choice is left open.
  EXPECT_EQ(match["ambiguous"][1]["candidates"].size(), 2U);
  EXPECT_EQ(match["unmatched"], json::parse(R"json([{"count": 0, "workload": 0, "name": "다", "subject": "과학"}])json"));

  const json once = carry_totals(nullptr, "중간", json::parse(R"([{"teacher_id": "x", "count": 1, "workload": 5}])"));
  // The earlier totals go in by pointer, null for the first exam. Counts add up to 1 + 2 = 3 and
  // workloads to 5 + 7 = 12, with the exams listed in the order they were carried.
  const json twice = carry_totals(&once, "기말", json::parse(R"([{"teacher_id": "x", "count": 2, "workload": 7}])"));
  EXPECT_EQ(twice["x"], json::parse(R"json({"count": 3, "workload": 12, "exams": [
    {"count": 1, "workload": 5, "title": "중간"}, {"count": 2, "workload": 7, "title": "기말"}]})json"));
}

TEST(HistoryTest, NextExamKeepsTheSetUpAndCarriesTheTotals) {
  const json next = next_exam(exam_document());
  EXPECT_EQ(next["config"]["rules"], exam_document()["config"]["rules"]);
  EXPECT_EQ(next["config"]["examDates"], json::array());
  EXPECT_EQ(next["exam"], json({{"school", "한빛고"}}));
  // The absence named period p1, which the next exam no longer has, so it goes with the periods.
  EXPECT_EQ(next["teachers"][0], json::parse(R"json({"id": "a", "name": "가", "subject": "영어", "isMain": true})json"));
  EXPECT_FALSE(next["teachers"][2].contains("isAbsentAll"));
  // These keys must exist and be empty: next is const, and operator[] on a const json may not be
  // used with a missing key. The pins and the published record are removed altogether.
  for (const char* key : {"periods", "classSubjects", "assignments", "validation"}) EXPECT_TRUE(next[key].empty()) << key;
  EXPECT_FALSE(next.contains("pins"));
  EXPECT_FALSE(next.contains("published"));
  EXPECT_EQ(next["note"], "kept");
  EXPECT_EQ(next["carried"]["a"], json::parse(R"json({"count": 1, "workload": 5, "exams": [{"count": 1, "workload": 5, "title": "1학기 중간고사"}]})json"));
}

// A weight near the 64-bit limit makes no sum that overflows: the totals of
// an exam and the optimizer's figures refuse it as the statistics do.
TEST(HistoryTest, WeightsTooLargeForAWorkloadAreRefused) {
  json document = exam_document();
  // Gives b a second main duty. One duty at the weight below still fits in 64 bits; only the sum
  // of two does not.
  document["assignments"]["b"]["p2"] = "1-1(정)";
  // This is 2^62, so two duties make 2^63, one more than the largest signed 64-bit value.
  document["config"]["rules"]["fatigueMain"] = std::numeric_limits<std::int64_t>::max() / 2 + 1;
  // Wrapped in std::function because two lambdas have different types and could not share one
  // initializer list.
  for (auto count : {std::function<void()>([&] { exam_totals(document); }),
                     std::function<void()>([&] { plan_figures(document, document["assignments"], json::object()); })}) {
    try {
      count();
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
      // Looks for the word for workload, so that an unrelated error does not pass for the refusal.
      EXPECT_NE(std::string(error.what()).find("업무량"), std::string::npos) << error.what();
    }
  }
}

// Earlier, a and b held two duties each and c none: alone, this exam would
// give its two seats to two teachers; with the year counted, both go to c
// and every teacher ends the year with two.
TEST(HistoryTest, TheOptimizerEvensTheYearsCounts) {
  json earlier = exam_document();
  // In the earlier exam a works in p1 as well, so the absence has to go.
  earlier["teachers"][0].erase("absences");
  earlier["teachers"][2].erase("isAbsentAll");
  earlier["assignments"] = {{"a", {{"p1", "1-1(정)"}, {"p2", "1-1(정)"}}}, {"b", {{"p1", "1-1(부)"}, {"p2", "1-1(부)"}}}};
  json document = next_exam(earlier);
  // next_exam leaves periods and subjects empty; putting them back gives the new exam its two
  // seats.
  document["periods"] = earlier["periods"];
  document["classSubjects"] = earlier["classSubjects"];
  for (const bool carried : {false, true}) {
    SCOPED_TRACE(carried);
    json exam = document;
    if (!carried) exam.erase("carried");
    OptimizeOptions options;
    options.steps = 2000;
    const Optimized plan = optimize(exam, options);
    // Taken from document, which still has the carried totals, so the year is measured even for
    // the plan made without them.
    json counted = document;
    counted["assignments"] = plan.assignments;
    const json year = year_statistics(counted);
    // With the year counted, c holds two duties and the others none, a spread of 2 within the
    // exam. Alone, two teachers hold one each and the third none, a spread of 1.
    EXPECT_EQ(year["exam"]["spread"], carried ? 2 : 1);
    // The score measures what the optimizer was shown: 2, 2 and 2 over the year give 0.
    EXPECT_EQ(plan.score.spread, carried ? 0 : 1);
    if (carried) {
      EXPECT_EQ(year["year"]["spread"], 0);
      EXPECT_EQ(plan.assignments["c"].size(), 2U);
    } else {
      // Seats given to a and b make the year 3, 3 and 0, a spread of 3; one to c and one to a make
      // 3, 2 and 1, a spread of 2.
      EXPECT_GE(year["year"]["spread"], 2);
    }
  }
}

TEST(HistoryTest, CarriedTotalsKeepTheCountersEqualToARecount) {
  json document = exam_document();
  document["teachers"][2].erase("isAbsentAll");
  // b has no entry, so the counters also meet a teacher with nothing carried.
  document["carried"] = json::parse(R"({"a": {"count": 3, "workload": 11}, "c": {"count": 1, "workload": 2}})");
  for (const char* strategy : {"FATIGUE", "COUNT"}) {
    SCOPED_TRACE(strategy);
    document["config"]["rules"]["balanceStrategy"] = strategy;
    const optimizing::Model model = optimizing::build_model(document);
    optimizing::Plan plan(model);
    for (std::size_t step = 0; step < 200; ++step) {
      const std::size_t seat = step % model.seats.size();
      // With two seats and three teachers the pairs repeat every six steps, and each pair comes up
      // once in that cycle.
      const std::size_t teacher = (step * 7) % model.teachers.size();
      if (plan.holder(seat) != optimizing::NONE) {
        plan.vacate(seat);
      } else if (plan.can_take(teacher, seat)) {
        plan.assign(teacher, seat);
      }
      // rank() is kept up to date change by change and recount() works from the whole plan;
      // comparing after every step shows the first change that parts them.
      ASSERT_EQ(plan.rank(), plan.recount()) << step;
    }
    // What remains is a's carried count of 3, whichever seats a holds at the end. It is the count
    // and not the workload of 11, under FATIGUE too.
    EXPECT_EQ(plan.total(0) - plan.duties(0), 3);
  }
}

}  // namespace
}  // namespace gamdok
