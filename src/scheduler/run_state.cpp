/*
 * Turns the JSON periods and roster into the records a scheduling run works on. Periods and
 * teacher states are built first; absences are then attached by period index, and rooms and
 * subjects are replaced by numbers so that rules can compare integers. The capacity comes after
 * the absences, because it subtracts the periods they take away. States and periods point into the
 * JSON they were read from, which must outlive them.
 */
#include "scheduler/run_state.h"

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "document/periods.h"
#include "labels/labels.h"
#include "scheduler/candidates.h"
#include "scheduler/setting.h"

namespace gamdok::scheduler {

namespace {

// How messages name a teacher: by name when it has a text one, else by id.
std::string who(const TeacherState& state) {
  const std::string* name = find_text(*state.t, "name");
  return "'" + (name != nullptr ? *name : *state.id) + "'";
}

// The absence that `record` describes, or nothing when it covers no slot.
std::optional<Absence> read_absence(const json& record, const TeacherState& state) {
  // An unset record, an unknown type or an unusable target means no absence; only a set record
  // that is not a map is an error.
  if (!is_set(&record)) return std::nullopt;
  if (!record.is_object()) throw std::runtime_error("교사 " + who(state) + "의 결시 정보가 맵이 아닙니다.");
  const std::string* type = find_text(record, "type");
  if (type == nullptr) return std::nullopt;
  if (*type == "ALL") return Absence{Absence::Kind::all, ""};
  if (*type != "GRADE" && *type != "CLASS") return std::nullopt;
  const json* target = find(record, "target");
  std::optional<std::string> text = target == nullptr ? std::nullopt : key_text(*target);
  if (!text) return std::nullopt;
  // The kind decides what covers compares the target with: the slot's grade, or its room name.
  return Absence{*type == "GRADE" ? Absence::Kind::grade : Absence::Kind::room, std::move(*text)};
}

}  // namespace

// Each period's index is its position in the returned list, which is what absences and the
// candidate tests refer to.
std::vector<Period> list_periods(const json& periods) {
  std::vector<Period> listed;
  std::unordered_set<std::string_view> ids;
  for (const OrderedPeriod& period : periods_in_order(periods)) {
    const std::string* id = find_text(*period.record, "id");
    if (id == nullptr) throw std::runtime_error("id가 없는 교시가 있습니다: " + *period.date + " " + *period.name);
    // Absences are matched to periods by id, so a repeated id would leave one of the two periods
    // without them.
    if (!ids.insert(*id).second) throw std::runtime_error("교시 id '" + *id + "'이(가) 두 번 이상 쓰였습니다.");
    listed.push_back({listed.size(), period.day, id, period.date, period.name, period.number});
  }
  return listed;
}

// Gives one state per roster entry, in roster order. Teachers absent altogether are kept but
// inactive, so a state's index is still its place in the roster.
std::vector<TeacherState> make_states(const json& teachers) {
  std::vector<TeacherState> states;
  states.reserve(teachers.size());
  std::unordered_set<std::string_view> ids;
  for (const json& teacher : teachers) {
    const std::string* id = find_text(teacher, "id");
    if (id == nullptr) {
      // The states built so far number the entries before this one: with two built, the message
      // names the 3rd.
      throw std::runtime_error("id가 없는 교사가 있습니다 (명단 " +
                               decimal_text(static_cast<std::int64_t>(states.size()) + 1) + "번째).");
    }
    if (!ids.insert(*id).second) throw std::runtime_error("교사 id '" + *id + "'이(가) 두 번 이상 쓰였습니다.");
    TeacherState& state = states.emplace_back();
    state.t = &teacher;
    state.id = id;
    state.active = !is_set(teacher, "isAbsentAll");
    state.permissions = held_permissions(teacher);
  }
  return states;
}

// Returns, for each period, the absences in it paired with the index of the teacher's state, in
// rising order. It also adds to each state's absent_periods without resetting it, so it must run
// once on fresh states.
std::vector<PeriodAbsences> read_absences(std::vector<TeacherState>& states, const std::vector<Period>& periods) {
  std::unordered_map<std::string_view, std::size_t> period_index;
  for (const Period& period : periods) period_index.emplace(*period.id, period.index);

  std::vector<PeriodAbsences> absences(periods.size());
  for (std::size_t i = 0; i < states.size(); ++i) {
    TeacherState& state = states[i];
    for (const auto& [period_id, record] : map_or_empty(*state.t, "absences").items()) {
      auto found = period_index.find(period_id);
      // Entries for periods that are not listed are skipped before their record is read, so a
      // malformed one there does not throw.
      if (found == period_index.end()) continue;
      std::optional<Absence> absence = read_absence(record, state);
      if (!absence) continue;
      // Only a full absence takes the period away; one for a grade or a room leaves other slots
      // open.
      if (absence->kind == Absence::Kind::all) ++state.absent_periods;
      absences[found->second].emplace_back(i, std::move(*absence));
    }
    // With 10 periods and 3 full absences this is 7; with 10 absences it is 1, never 0.
    state.avail = std::max<std::int64_t>(1, static_cast<std::int64_t>(periods.size()) - state.absent_periods);
  }
  return absences;
}

// Gives equal room names and equal subjects the same number, counting from 0 in order of first
// appearance: rooms A, B, A get 0, 1, 0.
void index_names(std::vector<std::vector<Slot>>& slots_by_period, std::vector<TeacherState>& states) {
  // Subjects may be any JSON value; equal values (1 and 1.0 too) share a key.
  // A sorted index keeps each lookup logarithmic in the number of subjects.
  auto by_value = [](const json* a, const json* b) { return *a < *b; };
  std::map<const json*, std::size_t, decltype(by_value)> subjects(by_value);
  std::unordered_map<std::string_view, std::size_t> rooms;
  for (std::vector<Slot>& slots : slots_by_period) {
    for (Slot& slot : slots) {
      // emplace keeps an existing entry, so the size offered as a number is used only for a new
      // name.
      slot.room = rooms.emplace(slot.name, rooms.size()).first->second;
      slot.subject_key = subjects.emplace(slot.subject, subjects.size()).first->second;
    }
  }
  // Teachers are only looked up, never added: a homeroom or subject that no slot has leaves the
  // state's initial value.
  for (TeacherState& state : states) {
    if (const std::string* homeroom = find_text(*state.t, "homeroom")) {
      auto room = rooms.find(*homeroom);
      if (room != rooms.end()) state.homeroom_room = room->second;
    }
    if (const json* subject = find(*state.t, "subject")) {
      auto key = subjects.find(subject);
      if (key != subjects.end()) state.subject_key = key->second;
    }
  }
}

// Sums how many slots the active teachers can take and sets each one's limit. Needs
// absent_periods, so read_absences must have run.
std::int64_t total_capacity(std::vector<TeacherState>& states, std::size_t period_count) {
  std::int64_t total = 0;
  for (TeacherState& state : states) {
    if (!state.active) continue;
    const json* max_periods = find(*state.t, "maxPeriods");
    const std::int64_t limit =
        is_set(max_periods) ? read_setting(*state.t, "maxPeriods", 0, "교사 " + who(state) + "의 설정") : 0;
    const std::int64_t available = static_cast<std::int64_t>(period_count) - state.absent_periods;
    // With 10 periods and 3 full absences, a maximum of 5 adds 5, while a maximum of 8 or none
    // adds 7.
    total = add_count(total, std::max<std::int64_t>(0, limit > 0 ? std::min(limit, available) : available));
    // The limit keeps the teacher's own maximum, not lowered to the available periods; 0 means
    // there is none.
    state.limit = limit == 0 ? TEACHER_LIMIT_OFF : limit;
  }
  return total;
}

}  // namespace gamdok::scheduler
