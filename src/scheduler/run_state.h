// What an assignment run builds before it places anyone: the periods in
// period order, a state per teacher with availability and absences, and the
// teachers' capacity. Internal to the scheduler.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/document.h"
#include "labels/labels.h"
#include "scheduler/slot_plan.h"

namespace gamdok::scheduler {

inline constexpr std::size_t NONE = std::numeric_limits<std::size_t>::max();

struct Period {
  std::size_t index;  // position in period order
  std::size_t day;    // position of its date among the run's dates
  const std::string* id;
  const std::string* date;
  const std::string* name;
  std::int64_t number;  // period_num of the name
};

// An absence of a teacher in one period that covers some of its slots.
struct Absence {
  enum class Kind : std::uint8_t { all, grade, room };
  Kind kind;
  std::string target;  // the grade text or room name; unused for `all`
};

struct HistoryEntry {
  std::size_t day;
  std::int64_t p_num;
  SlotRole role;     // the slot's role
  std::size_t room;  // the slot's room key
};

// The fields that the candidate tests read come first, so that a pass over
// the roster touches as little memory as it can.
struct TeacherState {
  std::uint8_t permissions = 0;       // held_permissions of the entry
  bool active = false;                // isAbsentAll not set
  std::size_t absence_period = NONE;  // period of `absence`
  const Absence* absence = nullptr;
  std::int64_t assigned_total = 0;
  std::int64_t limit = TEACHER_LIMIT_OFF;  // most slots in the run (active teachers)
  std::size_t homeroom_room = NONE;  // the homeroom's room (index_names); NONE when no slot has it
  std::size_t subject_key = NONE;    // the subject's key (index_names); NONE when no slot has it
  std::int64_t today = 0;            // slots taken on the date being filled
  std::vector<HistoryEntry> history;  // the slots taken, in order
  // The latest entry of `history`; a day of NONE while it is empty. Only it
  // can be adjacent to the period being filled, since periods are filled in
  // order.
  HistoryEntry last{NONE, 0, SlotRole::main, NONE};

  // Read by the sort score.
  RoleCounts role_counts{};
  double workload = 0;     // compute_workload of role_counts
  std::int64_t avail = 1;  // availability, at least 1

  const json* t = nullptr;  // the roster entry
  const std::string* id = nullptr;
  std::int64_t absent_periods = 0;                          // run periods with an "ALL" absence
  std::vector<std::pair<std::size_t, std::string>> labels;  // (period index, label) in filling order
};

// Absences of one period: (teacher index, absence).
using PeriodAbsences = std::vector<std::pair<std::size_t, Absence>>;

// The periods of the list `periods` in period order, pointing into it.
// Throws std::runtime_error as periods_in_order does, and for a period
// without a text id or with an id used twice.
std::vector<Period> list_periods(const json& periods);

// One state per roster entry, in roster order. Throws std::runtime_error for
// a teacher without a text id or with an id used twice: ids key the
// assignments, so a repeated id would merge two teachers' duties.
std::vector<TeacherState> make_states(const json& teachers);

// Reads every teacher's absences in the run's periods, sets each state's
// availability (periods minus "ALL" absences, at least 1) and returns the
// absences per period. Absences of unknown period ids are ignored; a null
// entry is no absence. Throws std::runtime_error when `absences` or an entry
// of a run period is no map.
std::vector<PeriodAbsences> read_absences(std::vector<TeacherState>& states, const std::vector<Period>& periods);

// Sets the room and subject keys of every slot, and the homeroom room and
// subject key of every state: equal names and equal subjects get equal keys.
void index_names(std::vector<std::vector<Slot>>& slots_by_period, std::vector<TeacherState>& states);

// The most slots the active teachers can take: per teacher the periods
// without an "ALL" absence, capped by a positive maxPeriods. Sets each active
// state's limit (maxPeriods, or TEACHER_LIMIT_OFF when it gives 0). Throws
// std::runtime_error for a maxPeriods that integer reading refuses.
std::int64_t total_capacity(std::vector<TeacherState>& states, std::size_t period_count);

}  // namespace gamdok::scheduler
