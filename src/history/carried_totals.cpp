/*
 * Computes each teacher's duty count and workload and adds them up over several exams. exam_totals
 * is the base: match_earlier_exam runs it on the earlier document, year_statistics on the current
 * one, and both then look teachers up by id. carry_totals folds entries of the same two figures
 * into the running record. Inputs are left unchanged; the results are new JSON values.
 */
#include "history/carried_totals.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <vector>

#include "labels/labels.h"
#include "scheduler/score.h"

namespace gamdok {

namespace {

const std::string& teacher_id(const json& teacher) {
  const std::string* id = find_text(teacher, "id");
  if (id == nullptr) throw std::runtime_error("교사 정보에 id가 없습니다.");
  return *id;
}

// A missing value, or one that key_text gives no text for, becomes "". Two teachers without a
// subject therefore count as having the same one.
std::string text_of(const json& record, std::string_view key) {
  const json* value = find(record, key);
  std::optional<std::string> text = value == nullptr ? std::nullopt : key_text(*value);
  return text ? *text : "";
}

json figures(std::int64_t count, std::int64_t workload) { return {{"count", count}, {"workload", workload}}; }

// A missing figure counts as 0; one that is present has to pass read_int.
std::int64_t figure(const json& record, std::string_view key) {
  const json* value = find(record, key);
  return value == nullptr ? 0 : read_int(*value);
}

}  // namespace

json exam_totals(const json& app_data) {
  const scheduler::Scoring scoring =
      scheduler::read_scoring(map_or_empty(map_or_empty(app_data, "config"), "rules"));
  const json& assignments = map_or_empty(app_data, "assignments");
  json totals = json::object();
  for (const json& teacher : list_or_empty(app_data, "teachers")) {
    const std::string& id = teacher_id(teacher);
    // A teacher without assignments is passed on as well, so totals has an entry for each roster
    // id. The lookups by id in the functions below rely on that.
    const DutyLoad load = duty_load(find(assignments, id), scoring.weights);
    totals[id] = figures(load.count, load.workload);
  }
  return totals;
}

json match_earlier_exam(const json& app_data, const json& earlier, const std::string& fallback_title) {
  if (!earlier.is_object()) throw std::runtime_error("이전 시험 파일이 프로젝트 문서가 아닙니다.");
  // The earlier exam is weighed by the rules in its own document, not by those of app_data.
  const json totals = exam_totals(earlier);
  const std::string title = text_of(map_or_empty(earlier, "exam"), "title");
  json result = {{"title", title.empty() ? fallback_title : title},
                 {"matched", json::array()}, {"ambiguous", json::array()}, {"unmatched", json::array()}};

  const json& roster = list_or_empty(app_data, "teachers");
  const json& earlier_roster = list_or_empty(earlier, "teachers");
  for (const json& source : earlier_roster) {
    const std::string name = text_of(source, "name");
    const std::string subject = text_of(source, "subject");
    json entry = totals[teacher_id(source)];
    entry["name"] = name;
    entry["subject"] = subject;

    json same = json::array();
    json same_name = json::array();
    for (const json& teacher : roster) {
      if (text_of(teacher, "name") != name) continue;
      json candidate = {{"teacher_id", teacher_id(teacher)}, {"name", name}, {"subject", text_of(teacher, "subject")}};
      // Copied here because the next line moves the candidate away; the two pushes cannot change
      // places.
      if (candidate["subject"] == subject) same.push_back(candidate);
      same_name.push_back(std::move(candidate));
    }
    // The count includes source itself, so 1 means that no other earlier teacher shares its name
    // and subject.
    const auto twins = std::count_if(earlier_roster.begin(), earlier_roster.end(), [&](const json& other) {
      return text_of(other, "name") == name && text_of(other, "subject") == subject;
    });
    // Both sides must be unique. With two earlier teachers of one name and subject and a single
    // such teacher in the roster, same has 1 entry but twins is 2, so both earlier ones become
    // ambiguous instead of being added to one person.
    if (same.size() == 1 && twins == 1) {
      entry["teacher_id"] = same[0]["teacher_id"];
      result["matched"].push_back(std::move(entry));
    } else if (!same_name.empty()) {
      // Candidates of the same subject push out those that share just the name. If the roster has
      // the name under math and physics and the earlier subject was history, same is empty and
      // both are offered.
      entry["candidates"] = same.empty() ? std::move(same_name) : std::move(same);
      result["ambiguous"].push_back(std::move(entry));
    } else {
      result["unmatched"].push_back(std::move(entry));
    }
  }
  return result;
}

json carry_totals(const json* carried, const std::string& title, const json& entries) {
  // Works on a copy; anything but a map counts as nothing carried yet.
  json result = carried != nullptr && carried->is_object() ? *carried : json::object();
  if (!entries.is_array()) throw std::runtime_error("이전 누적 항목은 목록이어야 합니다.");
  for (const json& entry : entries) {
    const std::string* id = find_text(entry, "teacher_id");
    if (id == nullptr) throw std::runtime_error("이전 누적 항목에 교사 id가 없습니다.");
    const std::int64_t count = figure(entry, "count");
    const std::int64_t workload = figure(entry, "workload");
    // Creates a null entry for a new id, which the next line turns into a map. An id that comes
    // again adds up: 7 duties and then 3 give 10, with two records in "exams".
    json& totals = result[*id];
    if (!totals.is_object()) totals = json::object();
    totals["count"] = figure(totals, "count") + count;
    totals["workload"] = figure(totals, "workload") + workload;
    if (!totals.contains("exams") || !totals["exams"].is_array()) totals["exams"] = json::array();
    json exam = figures(count, workload);
    exam["title"] = title;
    totals["exams"].push_back(std::move(exam));
  }
  return result;
}

json year_statistics(const json& app_data) {
  const json totals = exam_totals(app_data);
  const json& carried = map_or_empty(app_data, "carried");
  json rows = json::array();
  struct Range {
    // The start values are the wrong way round on purpose: the first add replaces both, and most <
    // fewest in record shows that nothing was added. Counts of 3, 7 and 5 give most 7, fewest 3
    // and spread 4.
    std::int64_t most = std::numeric_limits<std::int64_t>::min(), fewest = std::numeric_limits<std::int64_t>::max();
    void add(std::int64_t x) {
      most = std::max(most, x);
      fewest = std::min(fewest, x);
    }
    json record() const {
      if (most < fewest) return {{"most", 0}, {"fewest", 0}, {"spread", 0}};
      return {{"most", most}, {"fewest", fewest}, {"spread", most - fewest}};
    }
  } exam, year;
  for (const json& teacher : list_or_empty(app_data, "teachers")) {
    const std::string& id = teacher_id(teacher);
    const json& now = totals[id];
    const json* before = find(carried, id);
    // A teacher with nothing carried, such as a newcomer, starts from zero, so the year equals
    // this exam.
    const json earlier = before == nullptr ? figures(0, 0) : figures(figure(*before, "count"), figure(*before, "workload"));
    const json whole = figures(now["count"].get<std::int64_t>() + earlier["count"].get<std::int64_t>(),
                               now["workload"].get<std::int64_t>() + earlier["workload"].get<std::int64_t>());
    // Absent teachers still get a row below, but their counts stay out of the ranges, where a 0
    // would pull fewest down and widen the spread.
    if (!is_set(teacher, "isAbsentAll")) {
      exam.add(now["count"].get<std::int64_t>());
      year.add(whole["count"].get<std::int64_t>());
    }
    rows.push_back({{"teacher_id", id}, {"name", text_of(teacher, "name")}, {"exam", now}, {"earlier", earlier},
                    {"year", whole}});
  }
  return {{"rows", std::move(rows)}, {"exam", exam.record()}, {"year", year.record()}};
}

}  // namespace gamdok
