/*
 * Turns raw JSON into values the checks can rely on, and throws on shapes that have no meaning.
 * The roster is read first and pairs each teacher with a label map; the labels themselves are
 * judged later, one by one, when a caller walks the duties. Roster entries point into both JSON
 * arguments, which must therefore outlive them.
 */
#include "validator/reading.h"

#include <stdexcept>
#include <unordered_map>

namespace gamdok::validator {

namespace {

const json* required_member(const json& record, std::string_view key) {
  const json* value = find(record, key);
  return value == nullptr || value->is_null() ? nullptr : value;
}

}  // namespace

std::vector<RosterTeacher> read_roster(const json& teachers, const json& assignments) {
  if (!teachers.is_array()) throw std::runtime_error("교사 목록(teachers)이 목록이 아닙니다.");
  if (!assignments.is_object()) throw std::runtime_error("배정(assignments)이 맵이 아닙니다.");

  // The assignments map finds keys by a linear scan; index it once.
  std::unordered_map<std::string_view, const json*> labels_by_id;
  labels_by_id.reserve(assignments.size());
  for (auto it = assignments.begin(); it != assignments.end(); ++it) labels_by_id.emplace(it.key(), &it.value());

  std::vector<RosterTeacher> roster;
  roster.reserve(teachers.size());
  for (const json& teacher : teachers) {
    const json* id = required_member(teacher, "id");
    if (id == nullptr) throw std::runtime_error("id가 없는 교사가 있습니다.");
    const json* name = required_member(teacher, "name");
    if (name == nullptr) throw std::runtime_error("이름(name)이 없는 교사가 있습니다 (id: " + *key_text(*id) + ").");

    // Stays nullptr for an id that is no text, a missing key or a null map; for_each_duty then
    // visits nothing.
    const json* labels = nullptr;
    if (id->is_string()) {
      auto found = labels_by_id.find(id->get_ref<const std::string&>());
      if (found != labels_by_id.end() && !found->second->is_null()) labels = found->second;
    }
    if (labels != nullptr && !labels->is_object()) {
      throw std::runtime_error("교사 " + *key_text(*name) + "의 배정이 맵이 아닙니다.");
    }
    roster.push_back({&teacher, *key_text(*name), labels});
  }
  return roster;
}

std::optional<std::string_view> present_label(const json& value) {
  if (const std::string* label = duty_label(value)) return *label;
  // Reached only when duty_label found no duty: the number 5 throws here, while null or 0 falls
  // through to nullopt.
  if (is_set(&value) && !value.is_string()) {
    throw std::runtime_error("배정 라벨이 텍스트가 아닙니다: " + quoted_value(value));
  }
  return std::nullopt;
}

std::int64_t read_setting(const json& record, std::string_view key, std::int64_t fallback) {
  try {
    return read_int(record, key, fallback);
  } catch (const std::runtime_error&) {
    // The dereference holds because an absent key gives the fallback without throwing, so a
    // refused value is there to be quoted.
    throw std::runtime_error("'" + std::string(key) + "' 값을 정수로 읽을 수 없습니다: " +
                             quoted_value(*find(record, key)));
  }
}

}  // namespace gamdok::validator
