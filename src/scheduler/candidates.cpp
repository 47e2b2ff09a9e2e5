#include "scheduler/candidates.h"

#include <string_view>

#include "scheduler/setting.h"

namespace gamdok::scheduler {

namespace {

enum Permission : std::uint8_t {
  MAIN = 1 << 0,
  SUB = 1 << 1,
  HALLWAY = 1 << 2,
  SEPARATED = 1 << 3,
  SPECIAL = 1 << 4,
  CLASS1 = 1 << 5,
  CLASS2 = 1 << 6,
  CLASS3 = 1 << 7,
};

// Whether `target` is "{grade}학년(복)", the area that every hallway post of
// the slot's grade shares: the verification judges an absence by the area,
// so the run must keep the teacher off "{grade}학년(복2)" as well.
bool is_hallway_area(std::string_view target, const Slot& slot) {
  constexpr std::string_view HALLWAY_AREA = "학년(복)";
  return target.size() == slot.grade.size() + HALLWAY_AREA.size() && target.starts_with(slot.grade) &&
         target.ends_with(HALLWAY_AREA);
}


// What the tests read of the slot and its period, copied once per slot so
// that the loop over the teachers keeps it at hand.
struct Seat {
  std::size_t day;
  std::int64_t number;
  std::size_t room;
  std::size_t subject_key;
  SlotRole role;
};

// Every rule is judged and the results combined without branching: which
// rule refuses a teacher is unpredictable, and a mispredicted branch costs
// more than the few comparisons it would skip.
bool violates_absolute(const RuleSwitches& on, const TeacherState& state, const Seat& seat) {
  const HistoryEntry& last = state.last;
  const bool adjacent = last.day == seat.day && last.p_num == seat.number - 1;
  const bool over_limit = state.assigned_total >= state.limit;
  const bool homeroom = on.exclude_homeroom & (state.homeroom_room == seat.room);
  const bool subject = on.exclude_subject & (state.subject_key == seat.subject_key);
  const bool same_room = on.exclude_same_class & (last.room == seat.room);
  const bool supervision_again =
      on.exclude_class_consecutive & (seat.role == SlotRole::supervision) & (last.role == SlotRole::supervision);
  const bool hallway_again =
      on.exclude_hallway_consecutive & (seat.role == SlotRole::hallway) & (last.role == SlotRole::hallway);
  return over_limit | homeroom | subject | (adjacent & (same_room | supervision_again | hallway_again));
}

// The consecutive limit: the teacher already holds `most` slots among the
// day's periods numbered from N - `most` on, so one more would make more
// than `most` in a row.
bool holds_too_many_in_a_row(const TeacherState& state, const Seat& seat, std::int64_t most) {
  if (most >= FAIRNESS_OFF) return false;
  if (most <= 0) return true;
  // The day's entries close the history in rising number, so the entries
  // that count form a tail of it: there are `most` of them exactly when the
  // `most`-th entry from the end counts.
  const auto held = static_cast<std::int64_t>(state.history.size());
  if (held < most) return false;
  const HistoryEntry& entry = state.history[static_cast<std::size_t>(held - most)];
  return entry.day == seat.day && entry.p_num >= seat.number - most;
}

// The daily difference: one more slot would put the teacher more than `lead`
// above the day's lowest count.
bool leads_the_day_too_far(const TeacherState& state, std::int64_t lead, std::int64_t low) {
  return lead < FAIRNESS_OFF && state.today + 1 - low > lead;
}

}  // namespace

std::uint8_t demanded_permissions(const Slot& slot) {
  switch (slot.role) {
    case SlotRole::main:
      return MAIN;
    case SlotRole::sub:
      return SUB;
    case SlotRole::special:
      return SPECIAL;
    case SlotRole::special_sub:
      return SUB | SPECIAL;
    case SlotRole::separated:
      return SEPARATED;
    case SlotRole::separated_sub:
      return SUB | SEPARATED;
    case SlotRole::hallway:
      return HALLWAY;
    case SlotRole::supervision:
      break;
  }
  if (slot.grade == "1") return CLASS1;
  if (slot.grade == "2") return CLASS2;
  if (slot.grade == "3") return CLASS3;
  return 0;
}

bool covers(const Absence& absence, const Slot& slot) {
  switch (absence.kind) {
    case Absence::Kind::all:
      return true;
    case Absence::Kind::grade:
      return absence.target == slot.grade;
    case Absence::Kind::room:
      return absence.target == slot.name || (slot.role == SlotRole::hallway && is_hallway_area(absence.target, slot));
  }
  return false;
}

std::uint8_t held_permissions(const json& teacher) {
  std::uint8_t held = 0;
  if (is_set(teacher, "isMain")) held |= MAIN;
  if (is_set(teacher, "isSub")) held |= SUB;
  if (is_set(teacher, "isHallway")) held |= HALLWAY;
  if (is_set(teacher, "isSeparated")) held |= SEPARATED;
  if (is_set(teacher, "isSpecial")) held |= SPECIAL;
  if (!is_denied(teacher, "isClass1")) held |= CLASS1;
  if (!is_denied(teacher, "isClass2")) held |= CLASS2;
  if (!is_denied(teacher, "isClass3")) held |= CLASS3;
  return held;
}

void DailyLow::start_day(std::size_t roster_size) {
  holders_.assign(1, roster_size);
  low_ = 0;
}

void DailyLow::raise(std::int64_t count) {
  const auto c = static_cast<std::size_t>(count);
  if (holders_.size() < c + 2) holders_.resize(c + 2, 0);
  --holders_[c];
  ++holders_[c + 1];
  while (holders_[static_cast<std::size_t>(low_)] == 0) ++low_;
}

CandidateRules::CandidateRules(const json& rules, const DailyLow& low)
    : rules_(rules),
      low_(low),
      switches_{is_switch_on(rules, "excludeHomeroom"), is_switch_on(rules, "excludeSubject"),
                is_switch_on(rules, "excludeSameClass"), is_switch_on(rules, "excludeClassConsecutive"),
                is_switch_on(rules, "excludeHallwayConsecutive")} {}

void CandidateRules::gather(const std::vector<TeacherState>& states, const std::vector<std::size_t>& free,
                            const Period& period, const Slot& slot, int level, std::vector<std::size_t>& candidates) {
  candidates.clear();
  const std::uint8_t demanded = demanded_permissions(slot);
  const RuleSwitches on = switches_;
  const Seat seat{period.day, period.number, slot.room, slot.subject_key, slot.role};
  for (std::size_t i : free) {
    const TeacherState& state = states[i];
    if ((state.permissions & demanded) != demanded) continue;
    if (state.absence_period == period.index && covers(*state.absence, slot)) continue;
    if (violates_absolute(on, state, seat)) continue;
    // The fairness limits, each read when a test first needs it.
    if (level < 2 && holds_too_many_in_a_row(state, seat, limit(max_consecutive_, "maxConsecutive"))) continue;
    if (level < 1 && leads_the_day_too_far(state, limit(max_daily_diff_, "maxDailyDiff"), low_.low())) continue;
    candidates.push_back(i);
  }
}

std::int64_t CandidateRules::limit(std::optional<std::int64_t>& cached, const char* key) {
  if (!cached) cached = read_setting(rules_, key, FAIRNESS_OFF, "규칙");
  return *cached;
}

}  // namespace gamdok::scheduler
