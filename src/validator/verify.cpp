// The eleven verification checks.
#include "validator/validator.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "labels/labels.h"
#include "validator/period_index.h"
#include "validator/reading.h"
#include "validator/seats.h"

namespace gamdok {

namespace {

using validator::Period;
using validator::PeriodIndex;
using validator::RosterTeacher;
using validator::SeatCoverage;

// The fixed texts of one check, copied into the record whether it passes or fails.
struct CheckText {
  std::string_view name;
  std::string_view desc;
};

// The position here is the number in the name minus one. CHECK_INDEX, CheckPosition and the array
// of results use the same positions, so an entry cannot be moved or inserted without changing them
// too.
constexpr std::array<CheckText, 11> CHECKS = {{
    {"1. 모든 구역/학급 배정 완료 (누락 없음)",
     "요구된 모든 시험감독 자리에 누락 없이 교사가 배정되었는지 확인합니다."},
    {"2. 동일 교시 중복 배정 방지", "한 교시 동안 2개 이상의 감독 자리에 중복 배정되었는지 확인합니다."},
    {"3. 교사별 감독 역할 권한 일치", "교사별로 허용된 감독 역할(정, 부, 복, 수 등)에 맞게 배정되었는지 확인합니다."},
    {"4. 결시 교사 배정 방지 (결시 위반)", "전체/학년/학급 결시로 설정된 시간대에 배정된 교사가 없는지 확인합니다."},
    {"5. 본인 담임학급 배정 금지", "본인이 담임을 맡고 있는 학급의 시험 감독으로 배정되었는지 확인합니다."},
    {"6. 본인 담당교과 배정 금지", "본인이 담당하는 교과목의 시험 시간대에 감독으로 배정되었는지 확인합니다."},
    {"7. 동일 학급 연속 배정 금지", "동일한 학급에 연속으로 시험 감독이 배정되었는지 확인합니다."},
    {"8. 동일 역할(수업/복도) 연속 배정 금지", "수업감독 또는 복도감독이 2연속으로 배정되었는지 확인합니다."},
    {"9. 1일 최대 연속 감독 횟수 제한", "하루 최대 연속 감독 시간 제한을 초과하여 배정되었는지 확인합니다."},
    {"10. 교사별 배정 제한(시간) 준수", "교사별 설정된 '배정 제한(시간)' 한도를 초과하여 배정되었는지 확인합니다."},
    {"11. 1일 감독 횟수 편차 제한", "1일 최대 감독 횟수 편차 한도를 초과하여 교사 간 불균형이 있는지 확인합니다."},
}};

// Position, among the checks, of the check that collects each category of
// check_label's problems.
constexpr std::array<std::pair<std::string_view, std::size_t>, 4> CHECK_INDEX = {{
    {"권한", 2},
    {"결시", 3},
    {"담임", 4},
    {"교과", 5},
}};

// Positions of the checks filled here.
enum CheckPosition : std::size_t {
  // Positions 2 to 5 are not listed, as they are filled through CHECK_INDEX from the problems
  // check_label returns.
  SEAT_MISSING = 0,
  SEAT_DOUBLED = 1,
  SAME_ROOM = 6,
  SAME_DUTY = 7,
  LONGEST_RUN = 8,
  TEACHER_LIMIT = 9,
  DAILY_SPREAD = 10,
};

struct Check {
  bool pass = true;
  json messages = json::array();

  // The only place that clears `pass`, so a check fails exactly when it has a message.
  void fail(std::string message) {
    pass = false;
    messages.push_back(std::move(message));
  }
};

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::size_t check_of(std::string_view category) {
  for (const auto& [name, position] : CHECK_INDEX) {
    if (name == category) return position;
  }
  // A category without an entry in CHECK_INDEX is a programming error, hence logic_error and not
  // the runtime_error used for bad documents.
  throw std::logic_error("unknown check_label category");
}

// One entry of a teacher's history: a duty in a period of the period list.
struct Duty {
  // Also the sort key of the history; the period's date and number are looked up through it.
  std::size_t period;  // position in period order
  std::string_view label;
  std::string area;
};

// Collects results over three steps: construction reads the settings and plans the seats, judge
// runs once per teacher, and finish adds the checks that need all teachers. The periods,
// classSubjects and rules are held by reference and must outlive it.
class Verifier {
 public:
  Verifier(const json& periods, const json& class_subjects, const json& rules, const json& config, bool has_teachers);

  // Runs checks 3 to 10 on one teacher and takes the teacher's labels into
  // account for checks 1, 2 and 11. Teachers come in list order.
  void judge(const RosterTeacher& teacher);

  // Runs checks 1, 2 and 11 and gives the verification record.
  json finish();

  // The failures judged so far that lie in one cell of the plan.
  const std::vector<CellProblem>& cell_problems() const { return cells_; }

 private:
  bool consecutive(const Duty& before, const Duty& after) const {
    const Period& a = periods_.in_order()[before.period];
    const Period& b = periods_.in_order()[after.period];
    // Same date, so b.number >= a.number >= 0 and the difference cannot overflow.
    return a.day == b.day && b.number - a.number == 1;
  }

  // Fails `check` with the teacher's message, recording it for the cell of
  // the period at `period`, the position in period order.
  void fail_cell(std::size_t check, const RosterTeacher& teacher, std::string_view period_id, const std::string& message);
  void fail_cell(std::size_t check, const RosterTeacher& teacher, const Duty& duty, const std::string& message) {
    const std::string* id = periods_.in_order()[duty.period].id;
    fail_cell(check, teacher, id == nullptr ? std::string_view() : std::string_view(*id), message);
  }
  void judge_limit(const RosterTeacher& teacher, std::int64_t count);
  void judge_neighbours(const RosterTeacher& teacher, const std::vector<Duty>& history);
  void judge_longest_runs(const RosterTeacher& teacher, const std::vector<Duty>& history);
  void count_day(const std::vector<std::int64_t>& counts);
  void report_seats();
  void report_daily_spread();

  const json& class_subjects_;
  const json& rules_;
  // Must stay declared before the seats and the daily arrays, whose initializers already use it.
  PeriodIndex periods_;
  SeatCoverage seats_;
  std::array<Check, CHECKS.size()> checks_;
  std::vector<CellProblem> cells_;

  // Empty when there are no teachers; the longest-run check is then off.
  std::optional<std::int64_t> max_consecutive_;
  std::int64_t max_daily_diff_;
  bool exclude_same_class_;
  bool exclude_class_consecutive_;
  bool exclude_hallway_consecutive_;

  // Daily counts of the active teachers, by day: the largest and smallest.
  std::size_t active_teachers_ = 0;
  std::vector<std::int64_t> day_max_;
  // Starts at the largest integer, so the first active teacher's count always replaces it.
  std::vector<std::int64_t> day_min_;
};

Verifier::Verifier(const json& periods, const json& class_subjects, const json& rules, const json& config,
                   bool has_teachers)
    : class_subjects_(class_subjects),
      rules_(rules),
      periods_(periods),
      seats_(config, class_subjects, periods_.ids()),
      max_daily_diff_(validator::read_setting(rules, "maxDailyDiff", FAIRNESS_OFF)),
      exclude_same_class_(is_switch_on(rules, "excludeSameClass")),
      exclude_class_consecutive_(is_switch_on(rules, "excludeClassConsecutive")),
      exclude_hallway_consecutive_(is_switch_on(rules, "excludeHallwayConsecutive")),
      day_max_(periods_.days().size(), 0),
      day_min_(periods_.days().size(), std::numeric_limits<std::int64_t>::max()) {
  // With an empty roster the setting is not read, so an unreadable value throws only when there
  // are teachers to judge.
  if (has_teachers) max_consecutive_ = validator::read_setting(rules, "maxConsecutive", FAIRNESS_OFF);
}

void Verifier::judge(const RosterTeacher& teacher) {
  // A teacher marked absent throughout is left out of the daily spread, where the zeros would pull
  // the minimum down, but all other checks still apply.
  const bool active = !is_set(*teacher.record, "isAbsentAll");
  std::int64_t count = 0;
  std::vector<Duty> history;
  std::vector<std::int64_t> day_counts(periods_.days().size(), 0);

  validator::for_each_duty(teacher, [&](std::string_view period_id, std::string_view label) {
    // Counts labels of unlisted periods too, so the teacher's limit applies to every duty in the
    // map.
    ++count;
    for (const Problem& problem : check_label(*teacher.record, period_id, label, class_subjects_, rules_)) {
      fail_cell(check_of(problem.category), teacher, period_id, problem.message);
    }
    const std::vector<std::size_t>& positions = periods_.positions(period_id);
    if (!positions.empty()) {
      std::string area = parse_label(label).area;
      // If two listed periods share an id, one label enters the history twice, while the total and
      // the daily count rise by one.
      for (std::size_t position : positions) history.push_back({position, label, area});
    }
    if (active) {
      // A label whose id has no day is left out of the daily counts.
      if (auto day = periods_.day_of(period_id)) ++day_counts[*day];
    }
  });
  // The map's order need not be period order, and the neighbour and run checks compare only
  // adjacent entries.
  std::sort(history.begin(), history.end(), [](const Duty& a, const Duty& b) { return a.period < b.period; });

  for (const Duty& duty : history) seats_.count_label(duty.period, duty.area);
  judge_limit(teacher, count);
  judge_neighbours(teacher, history);
  judge_longest_runs(teacher, history);
  if (active) count_day(day_counts);
}

void Verifier::judge_limit(const RosterTeacher& teacher, std::int64_t count) {
  // An unset value such as null or 0 means no limit. Testing this first also keeps read_setting
  // from throwing on null.
  const std::int64_t limit = is_set(*teacher.record, "maxPeriods")
                                 ? validator::read_setting(*teacher.record, "maxPeriods", TEACHER_LIMIT_OFF)
                                 : TEACHER_LIMIT_OFF;
  // Reaching the limit is allowed: with 5 set, 5 duties pass and 6 give one message.
  if (limit != TEACHER_LIMIT_OFF && count > limit) {
    checks_[TEACHER_LIMIT].fail("[" + teacher.name + "] 배정 제한(시간) 초과 (설정:" + std::to_string(limit) +
                                "시간, 실제:" + std::to_string(count) + "시간)");
  }
}

void Verifier::fail_cell(std::size_t check, const RosterTeacher& teacher, std::string_view period_id,
                         const std::string& message) {
  checks_[check].fail("[" + teacher.name + "] " + message);
  // A teacher whose id is no text still fails the check, but has no id by which to name a cell.
  const std::string* teacher_id = find_text(*teacher.record, "id");
  if (teacher_id != nullptr) cells_.push_back({*teacher_id, std::string(period_id), message});
}

// A breach lies in the later of the two periods.
void Verifier::judge_neighbours(const RosterTeacher& teacher, const std::vector<Duty>& history) {
  for (std::size_t i = 1; i < history.size(); ++i) {
    const Duty& before = history[i - 1];
    const Duty& after = history[i];
    if (!consecutive(before, after)) continue;
    // Compares the parsed areas, so two labels with different roles in the same room still count
    // as a repeat.
    if (exclude_same_class_ && before.area == after.area) {
      fail_cell(SAME_ROOM, teacher, after, "동일 학급('" + after.area + "') 2연속 배정 위반");
    }
    // Searches the whole label, not the area. This rule and the hallway rule below report to the
    // same check, each under its own switch.
    if (exclude_class_consecutive_ && contains(before.label, "수업") && contains(after.label, "수업")) {
      fail_cell(SAME_DUTY, teacher, after, "수업감독 2연속 배정 위반");
    }
    if (exclude_hallway_consecutive_ && contains(before.label, "복") && contains(after.label, "복")) {
      fail_cell(SAME_DUTY, teacher, after, "복도감독 2연속 배정 위반");
    }
  }
}

// At most one message per teacher and date: the first time a run of
// consecutive periods grows past the limit. A run is tested only as it grows,
// so no message tells of a run below 2.
void Verifier::judge_longest_runs(const RosterTeacher& teacher, const std::vector<Duty>& history) {
  // A limit at or above FAIRNESS_OFF means the rule is off, as does a limit that was not read.
  if (!max_consecutive_ || *max_consecutive_ >= FAIRNESS_OFF) return;
  const std::int64_t limit = *max_consecutive_;
  std::int64_t run = 1;
  bool reported = false;
  for (std::size_t i = 1; i < history.size(); ++i) {
    const Period& before = periods_.in_order()[history[i - 1].period];
    const Period& after = periods_.in_order()[history[i].period];
    // A new date may be reported again. The run needs no reset here, since periods of different
    // dates are never consecutive and the next test restarts it.
    if (before.day != after.day) reported = false;
    if (!consecutive(history[i - 1], history[i])) {
      run = 1;
      continue;
    }
    // With limit 2 and duties in periods 1 to 4, the run reaches 3 at period 3 and is reported
    // there; at period 4 it is 4, but the date already has its message.
    if (++run > limit && !reported) {
      fail_cell(LONGEST_RUN, teacher, history[i],
                std::string(after.date) + " 연속 " + std::to_string(run) + "시간 배정 (제한:" + std::to_string(limit) + "시간)");
      reported = true;
    }
  }
}

// Takes in days without a duty as 0, so one idle active teacher brings that day's minimum to 0.
void Verifier::count_day(const std::vector<std::int64_t>& counts) {
  ++active_teachers_;
  for (std::size_t day = 0; day < counts.size(); ++day) {
    day_max_[day] = std::max(day_max_[day], counts[day]);
    day_min_[day] = std::min(day_min_[day], counts[day]);
  }
}

void Verifier::report_seats() {
  for (std::size_t position = 0; position < periods_.in_order().size(); ++position) {
    const Period& period = periods_.in_order()[position];
    for (const SeatCoverage::Mismatch& seats : seats_.mismatches(position)) {
      // Areas with equal numbers are not in the list, so whatever is not short here has too many:
      // needing 2, one label goes to check 1 and three go to check 2.
      const bool missing = seats.present < seats.required;
      const std::string where =
          "[" + std::string(period.date) + " " + std::string(period.name) + "] '" + std::string(seats.area) + "' ";
      // A label of an area the period has no seat in is no double booking:
      // the set-up no longer plans that room, or never did.
      if (seats.required == 0) {
        checks_[SEAT_DOUBLED].fail(where + "자리는 시험 계획에 없습니다 (배정 " + std::to_string(seats.present) + "명)");
        continue;
      }
      checks_[missing ? SEAT_MISSING : SEAT_DOUBLED].fail(where + (missing ? "배정 누락" : "중복 배정") + " (필요 " +
                                                          std::to_string(seats.required) + "명, 배정 " +
                                                          std::to_string(seats.present) + "명)");
    }
  }
}

void Verifier::report_daily_spread() {
  // Without an active teacher the minimums still hold their start value, and the difference would
  // mean nothing.
  if (max_daily_diff_ >= FAIRNESS_OFF || active_teachers_ == 0) return;
  for (std::size_t day = 0; day < day_max_.size(); ++day) {
    const std::int64_t spread = day_max_[day] - day_min_[day];
    // The allowed difference itself passes: counts of 3 and 0 give a spread of 3, which fails with
    // 2 allowed but not with 3.
    if (spread > max_daily_diff_) {
      checks_[DAILY_SPREAD].fail("[" + std::string(periods_.days()[day]) + "] 1일 감독 횟수 편차 " +
                                 std::to_string(spread) + "회 발생 (허용:" + std::to_string(max_daily_diff_) + "회)");
    }
  }
}

// Call it once, after the last teacher: it appends messages for the seats and the daily spread,
// then moves all messages out of the checks.
json Verifier::finish() {
  report_seats();
  report_daily_spread();
  json checks = json::array();
  bool all_pass = true;
  for (std::size_t i = 0; i < CHECKS.size(); ++i) {
    json check = json::object();
    check["name"] = CHECKS[i].name;
    check["desc"] = CHECKS[i].desc;
    check["pass"] = checks_[i].pass;
    check["messages"] = std::move(checks_[i].messages);
    checks.push_back(std::move(check));
    all_pass = all_pass && checks_[i].pass;
  }
  json record = json::object();
  record["all_pass"] = all_pass;
  record["checks"] = std::move(checks);
  return record;
}

// Judges every teacher of the roster and gives what `result` takes from the
// verifier.
template <typename Result>
auto verify(const json& teachers, const json& periods, const json& assignments, const json& class_subjects,
            const json& rules, const json& config, Result&& result) {
  // Tested up front, since the constructor and the judging look up members in both maps.
  if (!class_subjects.is_object()) throw std::runtime_error("과목 배치(classSubjects)가 맵이 아닙니다.");
  if (!rules.is_object()) throw std::runtime_error("규칙(rules)이 맵이 아닙니다.");
  const std::vector<RosterTeacher> roster = validator::read_roster(teachers, assignments);
  Verifier verifier(periods, class_subjects, rules, config, !roster.empty());
  // Roster order decides the order of messages within a check and of the cell failures.
  for (const RosterTeacher& teacher : roster) verifier.judge(teacher);
  return result(verifier);
}

}  // namespace

json generate_verify_data(const json& teachers, const json& periods, const json& assignments,
                          const json& class_subjects, const json& rules, const json& config) {
  return verify(teachers, periods, assignments, class_subjects, rules, config,
                [](Verifier& verifier) { return verifier.finish(); });
}

// Leaves out finish, as the seat and daily spread checks it runs belong to no single cell. The
// lambda returns the list by value, which is needed because the verifier is gone once verify
// returns.
std::vector<CellProblem> cell_problems(const json& teachers, const json& periods, const json& assignments,
                                       const json& class_subjects, const json& rules, const json& config) {
  return verify(teachers, periods, assignments, class_subjects, rules, config,
                [](Verifier& verifier) { return verifier.cell_problems(); });
}

}  // namespace gamdok
