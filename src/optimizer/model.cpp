/*
 * Turns a project document into the Model that the plan and the search work from. build_model
 * reads the switches, then fills the model in stages: adjacent periods, seats with their labels,
 * teachers, the static verdict for each seat and teacher, pins and carried totals. The stages
 * build on each other: judging compares keys of seats and teachers, and pins are matched against
 * finished seats and teachers. Periods and teachers hold pointers into the sorted periods and the
 * document, so both have to stay in place while the model is used.
 */
#include "optimizer/model.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "labels/labels.h"
#include "scheduler/candidates.h"
#include "scheduler/setting.h"

namespace gamdok::optimizing {

namespace {

// Adds up the seat counts of all periods before listing any slot, so an oversized configuration is
// refused before memory is spent on it. The seats then go into one flat list, period after period.
void list_seats(Model& model, const json& config, const json& class_subjects,
                std::vector<scheduler::TeacherState>& states) {
  std::vector<scheduler::PeriodSeats> plans;
  std::int64_t required = 0;
  for (const scheduler::Period& period : model.periods) {
    plans.push_back(scheduler::read_period_seats(config, class_subjects, *period.id));
    required = scheduler::add_count(required, plans.back().count);
  }
  // Counting at least one teacher avoids a division by zero on an empty roster. Dividing the
  // maximum instead of multiplying the counts avoids overflow: with 200 teachers, up to 2,000,000
  // seats pass.
  const auto teachers = static_cast<std::int64_t>(std::max<std::size_t>(states.size(), 1));
  if (required > MAX_SEAT_TEACHER_PAIRS / teachers) {
    throw std::runtime_error("감독 자리(" + scheduler::decimal_text(required) + "개)와 교사 수가 너무 많아 배정을 개선할 수 없습니다.");
  }
  std::vector<std::vector<scheduler::Slot>> slots_by_period;
  for (const auto& plan : plans) slots_by_period.push_back(scheduler::list_slots(plan));
  // Has to run while the slots are still in slots_by_period, since the loop below moves each one
  // into its seat.
  scheduler::index_names(slots_by_period, states);

  std::unordered_map<std::string, std::size_t> areas;
  for (std::size_t p = 0; p < slots_by_period.size(); ++p) {
    model.period_begin.push_back(model.seats.size());
    for (scheduler::Slot& slot : slots_by_period[p]) {
      Seat seat{p, std::move(slot), {}, {}, {}};
      // Both variants are worked out here, so later lookups of label, role class and supervision
      // only index by Model::variant.
      for (int own = 0; own < 2; ++own) {
        seat.label[own] = scheduler::slot_label(seat.slot, own == 1);
        seat.role_class[own] = role_class_index(role_key(seat.label[own]));
        seat.supervision[own] = seat.label[own].find("수업") != std::string::npos;
      }
      seat.hallway = seat.slot.role == scheduler::SlotRole::hallway;
      // An area seen before keeps its first number, because emplace leaves an existing entry
      // alone: areas A, B, A give 0, 1, 0.
      seat.area = areas.emplace(parse_label(seat.label[0]).area, areas.size()).first->second;
      model.seats.push_back(std::move(seat));
    }
  }
  // The closing entry gives the last period an end as well: periods of 3 and 2 seats give 0, 3, 5.
  model.period_begin.push_back(model.seats.size());
}

// What a seat asks of a teacher, worked out once per seat.
struct Demands {
  std::uint8_t role;          // permission bits of the slot role
  std::uint8_t supervision;   // the grade's class supervision bit; 0 past grade 3
  std::string class_flag;     // "isClass" and the grade, read past grade 3
};

// The first static rule that keeps the teacher off the seat. An absent
// teacher counts as absent everywhere. A teacher of the exam's subject
// supervises the class (with excludeSubject off), so the grade's class
// supervision flag must allow it as well.
Exclusion judge(const scheduler::TeacherState& state, const Seat& seat, const Demands& demands,
                bool switch_homeroom, bool switch_subject) {
  // Every demanded bit must be present, not just one. Permission comes before absence, so an
  // absent teacher without permission is listed under permission.
  if ((state.permissions & demands.role) != demands.role) return Exclusion::permission;
  if (seat.slot.is_class() && state.subject_key == seat.slot.subject_key) {
    // Without a supervision bit the mask test would deny everyone, since anything masked with 0 is
    // 0. The flag is then read from the teacher's record instead.
    const bool denied = demands.supervision != 0 ? (state.permissions & demands.supervision) == 0
                                                 : is_denied(*state.t, demands.class_flag);
    if (denied) return Exclusion::permission;
  }
  if (!state.active) return Exclusion::absence;
  if (switch_homeroom && state.homeroom_room == seat.slot.room) return Exclusion::homeroom;
  if (switch_subject && state.subject_key == seat.slot.subject_key) return Exclusion::subject;
  return Exclusion::none;
}

// Fills why with one verdict per seat and teacher, then packs the verdicts of none into the bit
// rows that may_take reads.
void judge_all(Model& model, const std::vector<scheduler::TeacherState>& states,
               const std::vector<scheduler::PeriodAbsences>& absences, const json& rules) {
  const bool homeroom = is_switch_on(rules, "excludeHomeroom");
  const bool subject = is_switch_on(rules, "excludeSubject");
  const std::size_t teachers = states.size();
  // Rounds up to whole words: 130 teachers need 193 / 64 = 3.
  model.words = (teachers + 63) / 64;
  model.why.assign(model.seats.size() * teachers, Exclusion::none);
  model.eligible.assign(model.seats.size() * model.words, 0);
  for (std::size_t s = 0; s < model.seats.size(); ++s) {
    const Seat& seat = model.seats[s];
    // A copy of the slot with only its role changed, to learn which bit class supervision demands
    // for the same grade.
    scheduler::Slot supervision = seat.slot;
    supervision.role = scheduler::SlotRole::supervision;
    const Demands demands{scheduler::demanded_permissions(seat.slot), scheduler::demanded_permissions(supervision),
                          "isClass" + seat.slot.grade};
    Exclusion* why = model.why.data() + s * teachers;
    for (std::size_t t = 0; t < teachers; ++t) why[t] = judge(states[t], seat, demands, homeroom, subject);
    for (const auto& [t, absence] : absences[seat.period]) {
      if (why[t] == Exclusion::none && scheduler::covers(absence, seat.slot)) why[t] = Exclusion::absence;
    }
    // Runs after the absences are merged, so a set bit means that no static rule objects. Teacher
    // 70 is bit 6 of word 1 in the seat's row.
    for (std::size_t t = 0; t < teachers; ++t) {
      if (why[t] == Exclusion::none) model.eligible[s * model.words + t / 64] |= std::uint64_t{1} << (t % 64);
    }
  }
}

// Groups the periods by day and links those with consecutive numbers on the same day, in both
// directions.
void link_periods(Model& model) {
  const std::size_t count = model.periods.size();
  model.next_period.assign(count, {});
  model.previous_period.assign(count, {});
  for (const scheduler::Period& period : model.periods) {
    // Appending once per new day is enough only if day indexes start at 0 and rise by at most one
    // from one period to the next.
    if (period.day >= model.days.size()) model.days.push_back(*period.date);
    if (period.day >= model.periods_of_day.size()) model.periods_of_day.emplace_back();
    model.periods_of_day[period.day].push_back(period.index);
  }
  for (const auto& day : model.periods_of_day) {
    for (std::size_t a : day) {
      for (std::size_t b : day) {
        // A number may occur twice in a day, so a period can have several neighbours: with numbers
        // 1, 2, 2 the first is linked to both others. Number 99 gets no successor, even if 100
        // follows.
        if (model.periods[b].number == model.periods[a].number + 1 && model.periods[a].number != 99) {
          model.next_period[a].push_back(b);
          model.previous_period[b].push_back(a);
        }
      }
    }
  }
}

// The free seat of the pin's period whose label the pinned teacher would get
// is the pin's label; NONE when there is none.
std::size_t seat_named(const Model& model, const PinnedCell& pin) {
  if (pin.label.empty()) return NONE;
  for (std::size_t s = model.period_begin[pin.period]; s < model.period_begin[pin.period + 1]; ++s) {
    // Sees the pins read so far, so two teachers pinned to the same label get two different seats.
    // When the matching seats run out, the next pin gets NONE and its label is kept as plain text.
    const bool taken = std::any_of(model.pins.begin(), model.pins.end(), [&](const PinnedCell& p) { return p.seat == s; });
    if (!taken && model.names(pin.teacher, s, pin.label)) return s;
  }
  return NONE;
}

// Goes through the roster rather than the pins map: earlier teachers claim seats first, and pins
// of ids outside the roster are not visited.
void read_pins(Model& model, const json& app_data) {
  const json& pins = map_or_empty(app_data, "pins");
  const json& assignments = map_or_empty(app_data, "assignments");
  std::unordered_map<std::string_view, std::size_t> period_of;
  for (const scheduler::Period& period : model.periods) period_of.emplace(*period.id, period.index);
  for (std::size_t t = 0; t < model.teachers.size(); ++t) {
    const json* cells = find(pins, *model.teachers[t].id);
    if (cells == nullptr) continue;
    if (!cells->is_object()) throw std::runtime_error("고정 칸(pins) 정보가 맵이 아닙니다.");
    const json* labels = find(assignments, *model.teachers[t].id);
    for (const auto& [period_id, pinned] : cells->items()) {
      if (!is_set(&pinned)) continue;
      auto period = period_of.find(period_id);
      const json* label = labels == nullptr ? nullptr : find(*labels, period_id);
      // A pin on an empty cell keeps it empty.
      const std::string text = label != nullptr && label->is_string() ? label->get<std::string>() : "";
      // A pin for a period that the document does not list is dropped.
      if (period == period_of.end()) continue;
      // A dash is treated like an empty label, so such a pin keeps the cell empty.
      PinnedCell pin{t, period->second, text == "-" ? "" : text};
      pin.seat = seat_named(model, pin);
      model.pins.push_back(std::move(pin));
    }
  }
}

// Teachers without an entry keep totals of 0. An entry of count 4 and workload 9 gives a basis of
// 9 when balancing by fatigue, else 4.
void read_carried(Model& model, const json& app_data) {
  const json& carried = map_or_empty(app_data, "carried");
  for (Teacher& teacher : model.teachers) {
    const json* totals = find(carried, *teacher.id);
    if (totals == nullptr) continue;
    if (!totals->is_object()) throw std::runtime_error("이전 누적(carried) 정보가 맵이 아닙니다.");
    teacher.carried_count = read_int(*totals, "count", 0);
    teacher.carried_basis = model.scoring.by_fatigue ? read_int(*totals, "workload", 0) : teacher.carried_count;
  }
}

}  // namespace

// Without fatigue each duty weighs 1, so the basis equals the count. With it, the weight depends
// on the teacher too, because a teacher of the exam's subject may get another role class on the
// same seat.
std::int64_t Model::weight(std::size_t teacher, std::size_t seat) const {
  if (!scoring.by_fatigue) return 1;
  return scoring.weights[seats[seat].role_class[variant(teacher, seat)]];
}

Model build_model(const json& app_data) {
  Model model;
  const json& config = map_or_empty(app_data, "config");
  const json& rules = map_or_empty(config, "rules");
  model.scoring = scheduler::read_scoring(rules);
  model.exclude_same_class = is_switch_on(rules, "excludeSameClass");
  model.exclude_class_consecutive = is_switch_on(rules, "excludeClassConsecutive");
  model.exclude_hallway_consecutive = is_switch_on(rules, "excludeHallwayConsecutive");
  // FAIRNESS_OFF is the fallback for both limits, and Plan skips the bookkeeping of a limit that
  // reaches it.
  model.max_consecutive = scheduler::read_setting(rules, "maxConsecutive", FAIRNESS_OFF, "규칙");
  model.max_daily_diff = scheduler::read_setting(rules, "maxDailyDiff", FAIRNESS_OFF, "규칙");

  std::vector<scheduler::TeacherState> states = scheduler::make_states(list_or_empty(app_data, "teachers"));
  // Stored in the model before the periods are listed, because they point into this copy.
  model.sorted_periods = sort_periods(list_or_empty(app_data, "periods"));
  model.periods = scheduler::list_periods(model.sorted_periods);
  const std::vector<scheduler::PeriodAbsences> absences = scheduler::read_absences(states, model.periods);
  scheduler::total_capacity(states, model.periods.size());
  link_periods(model);
  list_seats(model, config, map_or_empty(app_data, "classSubjects"), states);

  for (const scheduler::TeacherState& state : states) {
    const json* name = find(*state.t, "name");
    // A teacher without a usable name is shown by id.
    std::optional<std::string> text = name == nullptr ? std::nullopt : key_text(*name);
    model.teachers.push_back({state.t, state.id, text ? *text : *state.id, state.active,
                              state.active ? state.limit : 0, state.subject_key});
  }
  // Needs the seats from list_seats and the roster states. read_pins comes after the teachers are
  // filled in, because matching a label asks for the teacher's subject.
  judge_all(model, states, absences, rules);
  read_pins(model, app_data);
  read_carried(model, app_data);
  return model;
}

}  // namespace gamdok::optimizing
