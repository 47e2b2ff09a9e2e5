/*
 * Fills the periods in a single greedy pass. run_algorithm hands the document to an AssignmentRun
 * and turns whatever that throws into the error form. execute prepares the teacher states, periods
 * and absences, counts the seats, and stops with the capacity form when too few duties are
 * available, before a slot is listed. For each slot, select picks a teacher from free_ and take
 * records the duty; the updated counts steer the next choice, and no choice is undone later.
 */
#include "scheduler/scheduler.h"

#include <algorithm>
#include <exception>
#include <ostream>
#include <limits>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "labels/labels.h"
#include "scheduler/candidates.h"
#include "scheduler/run_state.h"
#include "scheduler/score.h"
#include "scheduler/setting.h"
#include "scheduler/slot_plan.h"
#include "validator/validator.h"

namespace gamdok {

namespace {

using scheduler::CandidateRules;
using scheduler::DailyLow;
using scheduler::Period;
using scheduler::PeriodAbsences;
using scheduler::Scoring;
using scheduler::Slot;
using scheduler::SlotRole;
using scheduler::TeacherState;

constexpr double ADDEND = 0.001;

// The slots of a period in filling order: the priority groups in rising
// order, each in a fresh random order.
std::vector<const Slot*> filling_order(const std::vector<Slot>& slots, std::mt19937_64& random) {
  std::vector<const Slot*> order;
  order.reserve(slots.size());
  for (const Slot& slot : slots) order.push_back(&slot);
  auto group_of = [](const Slot* slot) { return scheduler::slot_priority(slot->role); };
  // A stable sort keeps list order within a group, so with a given seed the shuffles start from
  // the same arrangement each time.
  std::stable_sort(order.begin(), order.end(), [&](const Slot* a, const Slot* b) { return group_of(a) < group_of(b); });
  for (auto group = order.begin(); group != order.end();) {
    // Priorities 0, 0, 3, 3, 5 give the ranges [0, 2), [2, 4) and [4, 5); the shuffle stays inside
    // one range, so no slot leaves its group.
    auto end = std::find_if(group, order.end(), [&](const Slot* slot) { return group_of(slot) != group_of(*group); });
    std::shuffle(group, end, random);
    group = end;
  }
  return order;
}

std::string name_of(const TeacherState& state) {
  const json* name = find(*state.t, "name");
  std::optional<std::string> text = name == nullptr ? std::nullopt : key_text(*name);
  if (!text) throw std::runtime_error("교사 '" + *state.id + "'에 이름(name)이 없습니다.");
  return *text;
}

std::string where(const Period& period, const Slot& slot) {
  return "[" + *period.date + " " + *period.name + "] '" + slot.name + "' 배정";
}

// A uniform draw from [0, 1): the top 53 bits of the engine's output scaled
// to the double's precision.
double unit(std::mt19937_64& random) { return static_cast<double>(random() >> 11) * 0x1.0p-53; }

std::uint64_t system_seed() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

json capacity_form(std::int64_t required, std::int64_t available) {
  json validation = json::object();
  validation["shortage"] = true;
  validation["required"] = required;
  validation["available"] = available;
  validation["logs"] = json::array();
  validation["stats"] = json::array();
  json result = json::object();
  result["success"] = false;
  result["error_type"] = "CAPACITY";
  result["validation"] = std::move(validation);
  return result;
}

json error_form(const std::string& error) {
  json result = json::object();
  result["success"] = false;
  result["error_type"] = "UNKNOWN";
  result["error"] = error;
  return result;
}

json success_form(json assignments, json validation) {
  json result = json::object();
  result["success"] = true;
  result["assignments"] = std::move(assignments);
  result["validation"] = std::move(validation);
  return result;
}

// The user-facing text of a caught failure.
std::string describe(const std::exception_ptr& failure) {
  // bad_alloc and json::exception both derive from std::exception, so their handlers have to come
  // first or the general one would take them.
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    return "메모리가 부족하여 자동 배정을 마칠 수 없습니다.";
  } catch (const json::exception& e) {
    return std::string("문서 형식 오류: ") + e.what();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "알 수 없는 오류로 자동 배정을 마칠 수 없습니다.";
  }
}

// One assignment run. Everything it builds lives as long as the call.
class AssignmentRun {
 public:
  explicit AssignmentRun(const json& app_data) : app_data_(app_data) {}

  // The success or capacity form. Throws on every other failure.
  json execute(std::optional<std::uint64_t> seed);

  // What the run was doing, for the trace of a failure.
  const std::string& stage() const { return stage_; }

 private:
  void start_period(const Period& period);
  std::size_t select(const Period& period, const Slot& slot);
  std::size_t lowest_score(const Slot& slot);
  void take(std::size_t teacher, const Period& period, const Slot& slot);
  json assignments() const;

  // Held by reference; states, periods and slots also point into the document, so it has to
  // outlive the run.
  const json& app_data_;
  std::string stage_ = "시작";
  std::mt19937_64 random_;
  Scoring scoring_{};
  std::vector<TeacherState> states_;
  std::vector<Period> periods_;
  // Filled once in execute; the states point at its entries, so it must not change while periods
  // are filled.
  std::vector<PeriodAbsences> absences_;
  DailyLow daily_low_;
  std::optional<CandidateRules> candidate_rules_;
  std::vector<std::size_t> free_;  // active teachers without a slot in the period, in roster order
  std::vector<std::size_t> candidates_;
  std::vector<double> bases_;  // base scores of candidates_
  json logs_ = json::array();
};

json AssignmentRun::execute(std::optional<std::uint64_t> seed) {
  random_.seed(seed ? *seed : system_seed());

  stage_ = "설정 읽기";
  const json& config = map_or_empty(app_data_, "config");
  const json& rules = map_or_empty(config, "rules");
  const json& teachers = list_or_empty(app_data_, "teachers");
  const json& periods = list_or_empty(app_data_, "periods");
  const json& class_subjects = map_or_empty(app_data_, "classSubjects");
  scoring_ = scheduler::read_scoring(rules);

  stage_ = "교사 상태 준비";
  states_ = scheduler::make_states(teachers);
  periods_ = scheduler::list_periods(periods);
  absences_ = scheduler::read_absences(states_, periods_);

  stage_ = "감독 자리 계획";
  std::vector<scheduler::PeriodSeats> seats;
  std::int64_t required = 0;
  for (const Period& period : periods_) {
    seats.push_back(scheduler::read_period_seats(config, class_subjects, *period.id));
    required = scheduler::add_count(required, seats.back().count);
  }

  stage_ = "용량 확인";
  // This call also sets each active state's limit, so it must stay ahead of the filling loop.
  const std::int64_t available = scheduler::total_capacity(states_, periods_.size());
  // Equal numbers pass. Enough capacity does not promise a full plan: select can still find nobody
  // for a slot and throw.
  if (available < required) return capacity_form(required, available);

  // Listed only now: the capacity check bounds the number of slots.
  std::vector<std::vector<Slot>> slots_by_period;
  slots_by_period.reserve(seats.size());
  for (const auto& period_seats : seats) slots_by_period.push_back(scheduler::list_slots(period_seats));
  // take compares subject keys and records room keys, so both have to be set before the first slot
  // is filled.
  scheduler::index_names(slots_by_period, states_);

  // The rules are known only once the document has been read, so the member starts empty; select
  // dereferences it without a test.
  candidate_rules_.emplace(rules, daily_low_);
  for (const Period& period : periods_) {
    stage_ = "[" + *period.date + " " + *period.name + "] 배정";
    start_period(period);
    for (const Slot* slot : filling_order(slots_by_period[period.index], random_)) {
      take(select(period, *slot), period, *slot);
    }
  }

  stage_ = "검증 요약";
  json made = assignments();
  json validation = summarize(teachers, periods, made, class_subjects, rules, config, logs_);
  return success_form(std::move(made), std::move(validation));
}

void AssignmentRun::start_period(const Period& period) {
  // Days 0, 0, 1 reset the daily counts at indexes 0 and 2. The index test comes first, which
  // keeps index 0 from reading before the start of periods_.
  if (period.index == 0 || periods_[period.index - 1].day != period.day) {
    for (TeacherState& state : states_) state.today = 0;
    daily_low_.start_day(states_.size());
  }
  free_.clear();
  for (std::size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].active) free_.push_back(i);
  }
  // Old absences are not cleared: a state left over from an earlier period still carries that
  // period's index in absence_period, which tells it apart from a current one.
  for (const auto& [teacher, absence] : absences_[period.index]) {
    states_[teacher].absence_period = period.index;
    states_[teacher].absence = &absence;
  }
}

// The candidate with the lowest score at the lowest relaxation level that
// has any candidate.
std::size_t AssignmentRun::select(const Period& period, const Slot& slot) {
  for (int level = 0; level <= 2; ++level) {
    candidate_rules_->gather(states_, free_, period, slot, level, candidates_);
    if (candidates_.empty()) continue;
    const std::size_t chosen = lowest_score(slot);
    if (level > 0) {
      logs_.push_back("⚠️ " + where(period, slot) + " : 인력 부족으로 [" + name_of(states_[chosen]) +
                      "] 교사의 형평성 규칙을 완화(단계" + scheduler::decimal_text(level) + ")하여 배정했습니다.");
    }
    return chosen;
  }
  // Ends the whole run: the error form carries no assignments, so duties already taken are
  // dropped.
  throw std::runtime_error(where(period, slot) + " 실패: 절대 규칙 충돌로 배정 가능한 교사 없음");
}

// The score is the base score plus a random addend below ADDEND; the first
// in roster order wins among equal scores. A candidate whose base lies
// ADDEND or more above the lowest base can never score lowest, so only the
// others draw an addend: the same choice at a fraction of the draws.
std::size_t AssignmentRun::lowest_score(const Slot& slot) {
  bases_.clear();
  double lowest_base = std::numeric_limits<double>::infinity();
  for (std::size_t candidate : candidates_) {
    bases_.push_back(scheduler::base_score(states_[candidate], slot.role, scoring_));
    lowest_base = std::min(lowest_base, bases_.back());
  }
  // Only a starting value: the candidate with the lowest base always passes the test below and
  // replaces it. candidates_ must not be empty, which select ensures.
  std::size_t chosen = candidates_.front();
  double lowest = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < candidates_.size(); ++i) {
    // With bases 50, 50.0004 and 50.002, the third is skipped. Draws of 0.9 and 0.2 give 50.0009
    // and 50.0006, so the second teacher is chosen.
    if (bases_[i] - lowest_base >= ADDEND) continue;
    const double score = bases_[i] + unit(random_) * ADDEND;
    if (score < lowest) {
      lowest = score;
      chosen = candidates_[i];
    }
  }
  return chosen;
}

void AssignmentRun::take(std::size_t teacher, const Period& period, const Slot& slot) {
  // `teacher` must still be in free_, as erasing end() is undefined. The removal limits a teacher
  // to one slot per period.
  free_.erase(std::find(free_.begin(), free_.end(), teacher));
  TeacherState& state = states_[teacher];
  ++state.assigned_total;
  // Gets the count from before this slot, so it has to precede the increment.
  daily_low_.raise(state.today);
  ++state.today;
  state.last = {period.day, period.number, slot.role, slot.room};
  state.history.push_back(state.last);
  std::string label = scheduler::slot_label(slot, state.subject_key == slot.subject_key);
  // The role class comes from the label, not from slot.role: a main seat on the teacher's own
  // subject is labelled "1-2(수업)" and not "1-2(정)".
  ++state.role_counts[role_class_index(role_key(label))];
  // base_score reads this stored value when balancing by fatigue, so it has to follow every change
  // of role_counts.
  state.workload = scheduler::compute_workload(state.role_counts, scoring_);
  state.labels.emplace_back(period.index, std::move(label));
}

json AssignmentRun::assignments() const {
  json made = json::object();
  for (const TeacherState& state : states_) {
    // Teachers without a duty get an empty object, so every roster entry appears in the result.
    json& labels = made[*state.id] = json::object();
    for (const auto& [period, label] : state.labels) labels[*periods_[period].id] = label;
  }
  return made;
}

}  // namespace

json run_algorithm(const json& app_data, std::optional<std::uint64_t> seed, std::ostream* trace) {
  AssignmentRun run(app_data);
  try {
    return run.execute(seed);
  } catch (...) {
    const std::string error = describe(std::current_exception());
    if (trace != nullptr) *trace << "[자동 배정 오류] 단계: " << run.stage() << "\n  " << error << std::endl;
    return error_form(error);
  }
}

}  // namespace gamdok
