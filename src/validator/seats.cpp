/*
 * Compares how many invigilators each area of a period needs with how many labels name it.
 * Construction does all the planning: it turns the grades of the config into lists of area ids,
 * then adds up their seats in each period that has a subject for the grade. Labels are counted
 * afterwards, one call each, and the mismatches are final once the last label is in. Area names
 * are interned, so one id indexes both count arrays of a period.
 */
#include "validator/seats.h"

#include <optional>
#include <stdexcept>

#include "labels/labels.h"

namespace gamdok::validator {

namespace {

constexpr std::string_view LONG_HALLWAY = "학년(복도)";

const json EMPTY_LIST = json::array();

const json& member(const json& record, std::string_view key) {
  // Static, so that the returned reference stays valid after the call; a lookup in this null value
  // lets nested reads go on without a check at each level.
  static const json NONE;
  const json* value = find(record, key);
  return value == nullptr ? NONE : *value;
}

// A room count as the slot plan takes it: a JSON integer; anything else is no room.
std::int64_t room_count(const json& config, std::string_view kind, const std::string& grade) {
  const json* count = find(member(config, kind), grade);
  return count != nullptr && count->is_number_integer() ? count->get<std::int64_t>() : 0;
}

// An invigilator count by integer reading, `fallback` when absent or refused.
std::int64_t invigilators(const json& counts, std::string_view kind, std::int64_t fallback) {
  try {
    return read_int(counts, kind, fallback);
  } catch (const std::runtime_error&) {
    return fallback;
  }
}

std::optional<std::string> grade_text(const json& grade) {
  try {
    return key_text(grade);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

}  // namespace

SeatCoverage::SeatCoverage(const json& config, const json& class_subjects,
                           const std::vector<const std::string*>& period_ids) {
  const json& grades = member(config, "grades");
  const json& invig_counts = member(config, "invigCounts");
  for (const json& entry : grades.is_array() ? grades : EMPTY_LIST) {
    std::optional<std::string> text = grade_text(entry);
    // Skips only this grade; the others are still planned.
    if (!text) continue;
    const json& counts = member(invig_counts, *text);
    Grade grade;
    const std::int64_t classes = room_count(config, "classes", *text);
    // Charged before the loop, so that a huge count throws instead of first building its list of
    // names.
    plan(classes);
    for (std::int64_t c = 1; c <= classes; ++c) grade.classes.push_back(area_id(*text + "-" + std::to_string(c)));
    // Clamps to one or two seats: 0 or a negative number still gives 1, and 5 gives 2.
    grade.exam_seats = invigilators(counts, "class", 2) >= 2 ? 2 : 1;
    grade.special = plan_rooms(*text, room_count(config, "special", *text), "특수", invigilators(counts, "special", 1));
    grade.separated =
        plan_rooms(*text, room_count(config, "separated", *text), "분리", invigilators(counts, "separated", 1));
    grade.hallway_posts = room_count(config, "hallways", *text);
    grade.hallway_area = area_id(*text + "학년(복)");
    grade.text = std::move(*text);
    grades_.push_back(std::move(grade));
  }

  periods_.resize(period_ids.size());
  for (std::size_t i = 0; i < period_ids.size(); ++i) {
    // A period without a text id or without an entry in classSubjects keeps an empty plan, so any
    // label counted in it shows up as a mismatch.
    const json* subjects = period_ids[i] == nullptr ? nullptr : find(class_subjects, *period_ids[i]);
    if (subjects != nullptr) plan_period(periods_[i], *subjects);
  }
}

void SeatCoverage::count_label(std::size_t position, std::string_view area) {
  std::size_t id;
  const std::string grade = area.ends_with(LONG_HALLWAY) ? grade_of(area) : "";
  // The sizes must add up, so that the grade is the whole text before the suffix. "2학년(복도)" with
  // grade "2" is counted as "2학년(복)"; an area with other text in front keeps its own name.
  if (!grade.empty() && grade.size() + LONG_HALLWAY.size() == area.size()) {
    id = area_id(grade + "학년(복)");
  } else {
    id = area_id(area);
  }
  Period& period = periods_[position];
  grow(period);
  // Adds an area on its first label only if the plan has not listed it already, which keeps each
  // area once in the order.
  if (period.required[id] == 0 && period.present[id] == 0) period.order.push_back(id);
  ++period.present[id];
}

std::vector<SeatCoverage::Mismatch> SeatCoverage::mismatches(std::size_t position) const {
  const Period& period = periods_[position];
  std::vector<Mismatch> found;
  for (std::size_t id : period.order) {
    if (period.required[id] != period.present[id]) {
      found.push_back({names_[id], period.required[id], period.present[id]});
    }
  }
  return found;
}

std::size_t SeatCoverage::area_id(std::string_view name) {
  auto found = ids_.find(name);
  if (found != ids_.end()) return found->second;
  const std::size_t id = names_.size();
  // The key must view the string stored in the deque, not the argument, whose text may be gone
  // after the call.
  ids_.emplace(names_.emplace_back(name), id);
  return id;
}

SeatCoverage::Rooms SeatCoverage::plan_rooms(const std::string& grade, std::int64_t count, std::string_view word,
                                             std::int64_t invigilators) {
  plan(count);
  Rooms rooms;
  rooms.seats = invigilators >= 2 ? 2 : 1;
  for (std::int64_t i = 1; i <= count; ++i) {
    std::string name = grade + "학년(" + std::string(word);
    // A single room has no number: count 1 gives "2학년(특수)", count 2 gives "2학년(특수1)" and
    // "2학년(특수2)".
    if (count > 1) name += std::to_string(i);
    rooms.areas.push_back(area_id(name + ")"));
  }
  return rooms;
}

void SeatCoverage::plan_period(Period& period, const json& subjects) {
  for (const Grade& grade : grades_) {
    const json* subject = find(subjects, grade.text);
    if (!is_set(subject)) continue;
    const bool class_period = subject->is_string() && subject->get_ref<const std::string&>() == "수업";
    // Charges rooms, not invigilators, and does so again for each period, since the limit covers
    // the sum over all periods.
    plan(static_cast<std::int64_t>(grade.classes.size() + grade.special.areas.size() + grade.separated.areas.size()));
    for (std::size_t area : grade.classes) require(period, area, class_period ? 1 : grade.exam_seats);
    for (std::size_t area : grade.special.areas) require(period, area, grade.special.seats);
    for (std::size_t area : grade.separated.areas) require(period, area, grade.separated.seats);
    // Hallway posts are needed in exam periods only; a class period ("수업") has none and takes one
    // seat per class.
    if (!class_period && grade.hallway_posts > 0) {
      plan(grade.hallway_posts);
      require(period, grade.hallway_area, grade.hallway_posts);
    }
  }
}

void SeatCoverage::plan(std::int64_t seats) {
  if (seats <= 0) return;
  // Compares with what is left of the limit rather than adding first, so a count near the integer
  // maximum cannot overflow.
  if (seats > MAX_PLANNED_SEATS - planned_) {
    throw std::runtime_error(
        "검증할 감독 자리가 너무 많습니다: 학급·특수학급·분리실·복도 수를 모든 교시에 걸쳐 합하면 " +
        std::to_string(MAX_PLANNED_SEATS) + "을(를) 넘습니다.");
  }
  planned_ += seats;
}

void SeatCoverage::require(Period& period, std::size_t area, std::int64_t seats) {
  grow(period);
  if (period.required[area] == 0) period.order.push_back(area);
  // Adds instead of setting: a grade listed twice in the config doubles the seats of its areas.
  period.required[area] += seats;
}

void SeatCoverage::grow(Period& period) {
  period.required.resize(names_.size(), 0);
  period.present.resize(names_.size(), 0);
}

}  // namespace gamdok::validator
