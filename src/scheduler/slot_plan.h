// The slot plan: every invigilation seat of a period, read from the exam
// set-up. Internal to the scheduler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"

namespace gamdok::scheduler {

// The duty a slot stands for.
enum class SlotRole : std::uint8_t { main, sub, supervision, special, special_sub, separated, separated_sub, hallway };

// "정", "부", "수업", "특수", "특수(부)", "분리", "분리(부)" or "복도".
std::string_view role_text(SlotRole role);

// The filling group of a role: "정" 0, special rooms 1, separated rooms 2,
// "부" 3, "복도" 4, "수업" 5. Lower groups are filled first.
int slot_priority(SlotRole role);

// The role class whose count a teacher's sort score weighs for this role:
// "정", "부" (every second invigilator), "수업", "복도", "분리" or "특수".
std::string_view counted_role(SlotRole role);

struct Slot {
  std::string name;       // "1-2", "1학년(특수)", "1학년(분리2)", "1학년(복)"
  std::string_view type;  // "class", "special", "separated" or "hallway"
  SlotRole role;
  std::string grade;  // the grade's text form
  // The grade's subject in the period, never empty. Class slots carry it as
  // their own subject; for the others it is only the grade's exam subject.
  const json* subject;
  // Positions of `name` among the run's room names and of `subject` among
  // its subjects (index_names), so that rules compare numbers.
  std::size_t room = 0;
  std::size_t subject_key = 0;

  bool is_class() const { return type == "class"; }
};

// What one grade needs in one period: enough to count its slots without
// listing them, so that an absurd room count in the set-up meets the
// capacity check instead of exhausting memory.
struct GradeSeats {
  std::string grade;
  const json* subject;
  std::int64_t classes = 0;
  bool class_pairs = false;  // a main and a second invigilator per class
  std::int64_t special = 0;
  bool special_pairs = false;
  std::int64_t separated = 0;
  bool separated_pairs = false;
  std::int64_t hallways = 0;
};

struct PeriodSeats {
  std::vector<GradeSeats> grades;  // the grades with a subject, in `grades` order
  std::int64_t count = 0;          // the period's number of slots
};

// Reads what each grade of `config`'s `grades` needs in the period
// `period_id`. Throws std::runtime_error (Korean) when a room or class count
// is no JSON integer, an invigCounts value fails integer reading, a per-grade
// map is no map, or the count does not fit 64 bits.
PeriodSeats read_period_seats(const json& config, const json& class_subjects, const std::string& period_id);

// The period's slots in generation order: per grade, its classes, special
// rooms, separated rooms and hallway posts.
std::vector<Slot> list_slots(const PeriodSeats& seats);

// The label of `slot` for a teacher who teaches the slot's subject
// (`own_subject`) or not. A teacher on a class room during the exam of the
// teacher's own subject can only have got there with excludeSubject off, and
// supervises the class: "{name}(수업)". Otherwise "{name}(정)", "{name}(부)",
// "{name}(수업)" in a class period, and for the other rooms the bare name or
// "{name}(부)" for a second invigilator.
std::string slot_label(const Slot& slot, bool own_subject);

// a + b for non-negative counts; throws when the sum does not fit 64 bits.
std::int64_t add_count(std::int64_t a, std::int64_t b);

}  // namespace gamdok::scheduler
