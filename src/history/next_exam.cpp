/*
 * Copies the whole document, adds this exam's totals to the carried ones and clears what belongs
 * to a single exam. Because it starts from a copy, a key not named here passes on unchanged; new
 * data that belongs to one exam has to be cleared here too.
 */
#include "history/next_exam.h"

#include <stdexcept>

#include "history/carried_totals.h"

namespace gamdok {

json next_exam(const json& app_data) {
  if (!app_data.is_object()) throw std::runtime_error("프로젝트 문서가 아닙니다.");
  json entries = json::array();
  // Kept in a variable because items() refers to the object it walks; a temporary would be gone
  // before the loop runs.
  const json this_exam = exam_totals(app_data);
  for (const auto& [id, totals] : this_exam.items()) {
    entries.push_back({{"teacher_id", id}, {"count", totals["count"]}, {"workload", totals["workload"]}});
  }
  const json* title = find(map_or_empty(app_data, "exam"), "title");
  const bool titled = title != nullptr && title->is_string() && !title->get<std::string>().empty();

  json next = app_data;
  const std::string exam = titled ? title->get<std::string>() : "이전 시험";
  next["carried"] = carry_totals(find(app_data, "carried"), exam, entries);
  // Tested first, since next["config"] would otherwise create the key in a document without it.
  if (next.contains("config") && next["config"].is_object()) next["config"]["examDates"] = json::array();
  if (next.contains("exam") && next["exam"].is_object()) next["exam"].erase("title");
  if (next.contains("teachers") && next["teachers"].is_array()) {
    for (json& teacher : next["teachers"]) {
      if (!teacher.is_object()) continue;
      teacher.erase("absences");
      teacher.erase("isAbsentAll");
    }
  }
  next["periods"] = json::array();
  next["classSubjects"] = json::object();
  next["assignments"] = json::object();
  next["validation"] = json::object();
  next.erase("pins");
  next.erase("published");
  return next;
}

}  // namespace gamdok
