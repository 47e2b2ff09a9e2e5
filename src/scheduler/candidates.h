// The candidate rules: the four tests that decide whether a teacher may take
// a slot. Each test costs O(1) per teacher. Internal to the scheduler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "document/document.h"
#include "scheduler/run_state.h"
#include "scheduler/slot_plan.h"

namespace gamdok::scheduler {

// The permissions of a roster entry as bits: isMain, isSub, isHallway,
// isSeparated, isSpecial set, and class supervision in grades 1 to 3 unless
// isClass1 to isClass3 deny it.
std::uint8_t held_permissions(const json& teacher);

// The permissions a slot demands, as held_permissions bits. Class
// supervision asks only for the grade's isClass flag, and only grades 1 to 3
// have one; every other role asks for the flag of each word in it.
std::uint8_t demanded_permissions(const Slot& slot);

// Whether `absence` keeps its teacher off `slot`. A "CLASS" absence names a
// room or, for hallway posts, the area "{grade}학년(복)" they all share.
bool covers(const Absence& absence, const Slot& slot);

// The smallest count of the date being filled over all roster entries, kept
// up to date as slots are filled instead of scanning the roster per test.
class DailyLow {
 public:
  // Starts a date on which none of `roster_size` entries has a slot yet.
  void start_day(std::size_t roster_size);

  // Records that one entry's count for the date went from `count` to
  // `count` + 1.
  void raise(std::int64_t count);

  std::int64_t low() const { return low_; }

 private:
  std::vector<std::size_t> holders_;  // holders_[c]: entries whose count is c
  std::int64_t low_ = 0;
};

// The rule switches, read once: they cannot fail.
struct RuleSwitches {
  bool exclude_homeroom;
  bool exclude_subject;
  bool exclude_same_class;
  bool exclude_class_consecutive;
  bool exclude_hallway_consecutive;
};

class CandidateRules {
 public:
  // Reads the rule switches of `rules`; maxConsecutive and maxDailyDiff are
  // read at the first test that needs them. `rules` and `low` must outlive
  // this object.
  CandidateRules(const json& rules, const DailyLow& low);
  CandidateRules(json&& rules, const DailyLow& low) = delete;

  // Puts into `candidates` the indexes of `free`, in its order, whose
  // teachers pass the tests for `slot` in `period` at relaxation `level`:
  // level 0 applies both fairness limits, 1 only the consecutive limit, 2
  // neither. `free` holds the indexes of the active states without a slot in
  // this period, in roster order, which settles the one-slot-per-period rule.
  // Throws std::runtime_error when a fairness limit that a test reads fails
  // integer reading.
  void gather(const std::vector<TeacherState>& states, const std::vector<std::size_t>& free, const Period& period,
              const Slot& slot, int level, std::vector<std::size_t>& candidates);

 private:
  std::int64_t limit(std::optional<std::int64_t>& cached, const char* key);

  const json& rules_;
  const DailyLow& low_;
  RuleSwitches switches_;
  std::optional<std::int64_t> max_consecutive_;
  std::optional<std::int64_t> max_daily_diff_;
};

}  // namespace gamdok::scheduler
