// The label rule check. It re-judges labels on its own terms and shares no
// code with the scheduler's candidate rules, so that an error there is found
// here rather than repeated.
#include "labels/labels.h"

#include <stdexcept>

namespace gamdok {

namespace {

// Plain substring search, so a mark is found wherever it stands in the label.
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Hands the value back so that the check can sit inside a larger expression.
const json& require_map(const json& value, const char* what) {
  if (!value.is_object()) throw std::runtime_error(std::string(what) + "이(가) 맵이 아닙니다.");
  return value;
}

// The absence message prefix when the teacher's absence in this period
// covers `area`; "" when there is none or it does not apply.
std::string absence_applying(const json& teacher, std::string_view period_id, const std::string& area,
                             const std::string& grade) {
  const json& absences = map_or_empty(teacher, "absences");
  const json* record = find(absences, period_id);
  if (record == nullptr || !is_set(record)) return "";
  require_map(*record, "결시 정보");

  const std::string* type = find_text(*record, "type");
  // A record without a text type excludes nothing, and the same goes below for a target that has
  // no text form.
  if (type == nullptr) return "";
  if (*type == "ALL") return "전체 결시";

  const json* target_value = find(*record, "target");
  auto target = target_value == nullptr ? std::nullopt : key_text(*target_value);
  if (!target) return "";
  // For "3-2(정)" the area is "3-2" and the grade "3": a GRADE target "3" or a CLASS target "3-2"
  // applies, while a CLASS target "3" does not.
  if (*type == "GRADE" && *target == grade) return *target + "학년 결시";
  if (*type == "CLASS" && *target == area) return *target + " 결시";
  return "";
}

}  // namespace

std::vector<Problem> check_label(const json& teacher, std::string_view period_id, std::string_view label,
                                 const json& class_subjects, const json& rules) {
  // Both maps are checked before any rule is judged, so malformed input throws even when no rule
  // would have read it.
  require_map(rules, "규칙(rules)");
  require_map(class_subjects, "과목 배치(classSubjects)");

  const std::string area = parse_label(label).area;
  const std::string grade = grade_of(area);
  std::vector<Problem> problems;
  auto add = [&](const char* category, std::string message) { problems.push_back({category, std::move(message)}); };

  // These tests are independent, so one label can fail several: "2학년(특수)(부)" needs both isSub and
  // isSpecial.
  if (contains(label, "(정)") && !is_set(teacher, "isMain")) add("권한", "정감독 권한 없음");
  if (contains(label, "(부)") && !is_set(teacher, "isSub")) add("권한", "부감독 권한 없음");
  // The class permission is tested by denial, unlike its neighbours, which must be set. The key
  // carries the label's grade, as in "isClass2" for "2-1(수업)".
  if (contains(label, "수업") && is_denied(teacher, "isClass" + grade)) add("권한", grade + "학년 수업감독 권한 없음");
  // The single syllable matches hallway labels with or without "도" and with a post number, such as
  // "3학년(복2)".
  if (contains(label, "복") && !is_set(teacher, "isHallway")) add("권한", "복도감독 권한 없음");
  if (contains(label, "분리") && !is_set(teacher, "isSeparated")) add("권한", "분리실 권한 없음");
  if (contains(label, "특수") && !is_set(teacher, "isSpecial")) add("권한", "특수학급 권한 없음");

  std::string absence = absence_applying(teacher, period_id, area, grade);
  if (!absence.empty()) add("결시", absence + " 시간대 '" + area + "' 배정 위반");

  const std::string* homeroom = find_text(teacher, "homeroom");
  // Compared with the area, not the label, so homeroom "1-2" matches "1-2(정)" and "1-2(부)" alike.
  if (is_switch_on(rules, "excludeHomeroom") && homeroom != nullptr && *homeroom == area) {
    add("담임", "본인 담임학급(" + area + ") 배정 위반");
  }

  // Subjects are looked up by period and then grade, so a label that does not begin with a digit
  // has none to compare.
  if (!grade.empty() && is_switch_on(rules, "excludeSubject")) {
    const json* subjects = find(class_subjects, period_id);
    const json* subject = subjects == nullptr ? nullptr : find(require_map(*subjects, "교시별 과목"), grade);
    const json* own = find(teacher, "subject");
    // The two are compared as JSON values, so a number and a text with the same digits are not
    // equal.
    if (is_set(subject) && own != nullptr && *subject == *own) {
      add("교과", "본인 담당교과(" + key_text(*subject).value_or("") + ") 배정 위반");
    }
  }
  return problems;
}

}  // namespace gamdok
