/*
 * Turns the exam set-up into seats in two steps. read_period_seats reduces each grade with a
 * subject to a few counts and pair flags and adds them up; list_slots later expands the same
 * record into single slots. Both steps have to agree on the number, since the second reserves its
 * memory from the count of the first. The ROLES table gives each role its text, filling group and
 * counted class, and slot_label turns a slot into the text stored for a teacher.
 */
#include "scheduler/slot_plan.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <stdexcept>

#include "scheduler/setting.h"

namespace gamdok::scheduler {

namespace {

struct RoleInfo {
  std::string_view text;
  int priority;
  std::string_view counted_as;
};

// Indexed by SlotRole.
constexpr std::array<RoleInfo, 8> ROLES = {{
    {"정", 0, "정"},
    {"부", 3, "부"},
    {"수업", 5, "수업"},
    {"특수", 1, "특수"},
    {"특수(부)", 1, "부"},
    {"분리", 2, "분리"},
    {"분리(부)", 2, "부"},
    {"복도", 4, "복도"},
}};

// The enum value is the table index, so a new or moved SlotRole needs the same change in ROLES.
const RoleInfo& info(SlotRole role) { return ROLES[static_cast<std::size_t>(role)]; }

// A room or class count of the grade, used as stored: it must be a JSON
// integer; 0 when absent, and a count below 1 means no room.
std::int64_t room_count(const json& config, std::string_view key, const std::string& grade) {
  const json* value = find(map_or_empty(config, key), grade);
  if (value == nullptr) return 0;
  // Unsigned values get their own branch because one above the signed 64-bit range must be
  // refused, not wrapped. Negative integers become 0; fractions and text such as "3" fall through
  // to the throw.
  if (value->is_number_unsigned()) {
    if (value->get<std::uint64_t>() <= std::numeric_limits<std::int64_t>::max()) {
      return static_cast<std::int64_t>(value->get<std::uint64_t>());
    }
  } else if (value->is_number_integer()) {
    return std::max<std::int64_t>(0, value->get<std::int64_t>());
  }
  throw std::runtime_error("설정 '" + std::string(key) + "'의 " + grade +
                           "학년 값이 정수가 아닙니다: " + quoted_value(*value));
}

std::int64_t twice_if(bool pairs, std::int64_t count) { return pairs ? add_count(count, count) : count; }

// Has to match what list_slots produces. Ten paired classes, one single special room, one paired
// separated room and two hallway posts give 20 + 1 + 2 + 2 = 25.
std::int64_t count_of(const GradeSeats& g) {
  std::int64_t count = twice_if(g.class_pairs, g.classes);
  count = add_count(count, twice_if(g.special_pairs, g.special));
  count = add_count(count, twice_if(g.separated_pairs, g.separated));
  return add_count(count, g.hallways);
}

// "{grade}학년({word})" for a single room or post, "{grade}학년({word}{n})"
// when there are several.
std::string numbered_name(const std::string& grade, std::string_view word, std::int64_t n, std::int64_t count) {
  return grade + "학년(" + std::string(word) + (count == 1 ? "" : decimal_text(n)) + ")";
}

void add_rooms(std::vector<Slot>& slots, const GradeSeats& g, std::string_view type, std::int64_t count, bool pairs,
               SlotRole role, SlotRole second_role) {
  for (std::int64_t n = 1; n <= count; ++n) {
    // Both seats of a pair share the name, built from the first role's text; index_names then
    // gives them the same room key.
    std::string name = numbered_name(g.grade, role_text(role), n, count);
    slots.push_back({name, type, role, g.grade, g.subject});
    if (pairs) slots.push_back({std::move(name), type, second_role, g.grade, g.subject});
  }
}

}  // namespace

std::string_view role_text(SlotRole role) { return info(role).text; }

int slot_priority(SlotRole role) { return info(role).priority; }

std::string_view counted_role(SlotRole role) { return info(role).counted_as; }

std::string slot_label(const Slot& slot, bool own_subject) {
  if (slot.is_class()) {
    // For a main seat "1-2" this gives "1-2(수업)" to a teacher of the subject and "1-2(정)" to
    // others.
    const bool supervises = *slot.subject == "수업" || own_subject;
    return slot.name + "(" + std::string(supervises ? "수업" : role_text(slot.role)) + ")";
  }
  const bool second = slot.role == SlotRole::special_sub || slot.role == SlotRole::separated_sub;
  // Both seats of a special room are named "1학년(특수)", so the second one becomes "1학년(특수)(부)".
  return second ? slot.name + "(부)" : slot.name;
}

std::int64_t add_count(std::int64_t a, std::int64_t b) {
  // Tested by subtraction, because signed overflow in a + b would be undefined; with b at 0 or
  // more the subtraction itself cannot overflow.
  if (a > std::numeric_limits<std::int64_t>::max() - b) {
    throw std::runtime_error(
        "감독 자리 수가 너무 많아 셀 수 없습니다. 학급·특수학급·분리실·복도 수 설정을 확인하세요.");
  }
  return a + b;
}

PeriodSeats read_period_seats(const json& config, const json& class_subjects, const std::string& period_id) {
  const json& subjects = map_or_empty(class_subjects, period_id);
  const json& invig_counts = map_or_empty(config, "invigCounts");
  PeriodSeats seats;
  for (const json& grade_value : list_or_empty(config, "grades")) {
    std::optional<std::string> grade = key_text(grade_value);
    if (!grade) throw std::runtime_error("설정 'grades'에 비어 있는(null) 학년이 있습니다.");
    const json* subject = find(subjects, *grade);
    if (!is_set(subject)) continue;

    GradeSeats g{*grade, subject};
    const json& counts = map_or_empty(invig_counts, *grade);
    const std::string where = "설정 'invigCounts'의 " + *grade + "학년";
    g.classes = room_count(config, "classes", *grade);
    // Read in class periods too, where it then plays no part: a count that
    // cannot be read is refused whatever the period.
    const std::int64_t class_invigilators = read_setting(counts, "class", 2, where);
    // A "수업" period needs one person per class whatever the setting; list_slots gives that seat
    // the supervision role.
    g.class_pairs = *subject != "수업" && class_invigilators >= 2;
    g.special = room_count(config, "special", *grade);
    g.special_pairs = read_setting(counts, "special", 1, where) >= 2;
    g.separated = room_count(config, "separated", *grade);
    g.separated_pairs = read_setting(counts, "separated", 1, where) >= 2;
    if (*subject != "수업") g.hallways = room_count(config, "hallways", *grade);

    seats.count = add_count(seats.count, count_of(g));
    seats.grades.push_back(std::move(g));
  }
  return seats;
}

std::vector<Slot> list_slots(const PeriodSeats& seats) {
  std::vector<Slot> slots;
  // Memory is claimed for the full count, so the caller has to bound it first, as execute does
  // with the capacity check.
  slots.reserve(static_cast<std::size_t>(seats.count));
  for (const GradeSeats& g : seats.grades) {
    const bool supervision = *g.subject == "수업";
    for (std::int64_t c = 1; c <= g.classes; ++c) {
      std::string name = g.grade + "-" + decimal_text(c);
      if (supervision) {
        slots.push_back({std::move(name), "class", SlotRole::supervision, g.grade, g.subject});
        continue;
      }
      slots.push_back({name, "class", SlotRole::main, g.grade, g.subject});
      if (g.class_pairs) slots.push_back({std::move(name), "class", SlotRole::sub, g.grade, g.subject});
    }
    add_rooms(slots, g, "special", g.special, g.special_pairs, SlotRole::special, SlotRole::special_sub);
    add_rooms(slots, g, "separated", g.separated, g.separated_pairs, SlotRole::separated, SlotRole::separated_sub);
    for (std::int64_t h = 1; h <= g.hallways; ++h) {
      slots.push_back({numbered_name(g.grade, "복", h, g.hallways), "hallway", SlotRole::hallway, g.grade, g.subject});
    }
  }
  return slots;
}

}  // namespace gamdok::scheduler
