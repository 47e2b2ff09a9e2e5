// The optimizer's view of a project document: every seat of every period,
// the teachers, which teacher may ever take which seat, and the pinned
// cells. Built once per optimization; the plan and the search only read it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "document/document.h"
#include "scheduler/run_state.h"
#include "scheduler/score.h"
#include "scheduler/slot_plan.h"

namespace gamdok::optimizing {

using scheduler::NONE;

// Why a teacher may never take a seat, in the order the reports list them.
// The rules that depend on the plan (another seat in the period, adjacency,
// the teacher's limit) are judged by the plan.
enum class Exclusion : std::uint8_t { none, permission, absence, homeroom, subject };

struct Seat {
  std::size_t period;
  scheduler::Slot slot;
  // Index 1 for a teacher of the slot's subject, who supervises the class.
  std::string label[2];
  std::size_t role_class[2];  // index in ROLE_CLASSES of the label's role class
  bool supervision[2];        // the label contains "수업"
  bool hallway = false;       // a hallway post
  std::size_t area = 0;       // the label's area, interned: equal areas, equal keys
};

struct Teacher {
  const json* record;
  const std::string* id;
  std::string name;
  bool active;
  std::int64_t limit;  // most seats over the exam; 999 when no limit
  std::size_t subject_key;
  // Totals of earlier exams (the document's `carried`), which the balance
  // counts: duties, and the basis of balanceStrategy.
  std::int64_t carried_count = 0;
  std::int64_t carried_basis = 0;
};

// A cell whose label every plan keeps: on `seat` when the label names a
// seat of the period that no other pin holds, else as it stands (`seat`
// NONE; an empty label keeps the cell empty).
struct PinnedCell {
  std::size_t teacher;
  std::size_t period;
  std::string label;
  std::size_t seat = NONE;
};

struct Model {
  json sorted_periods;                      // owns the texts that `periods` point to
  std::vector<scheduler::Period> periods;  // in period order
  std::vector<std::string> days;            // dates, in order
  std::vector<Seat> seats;                  // by period, then generation order
  std::vector<std::size_t> period_begin;    // seats of period p: [period_begin[p], period_begin[p + 1])
  std::vector<Teacher> teachers;            // roster order
  // next_period[p]: the periods adjacent after p (same date, number + 1).
  std::vector<std::vector<std::size_t>> next_period, previous_period;
  std::vector<std::vector<std::size_t>> periods_of_day;
  scheduler::Scoring scoring;
  bool exclude_same_class, exclude_class_consecutive, exclude_hallway_consecutive;
  std::int64_t max_consecutive, max_daily_diff;  // 99 or more: off
  std::vector<PinnedCell> pins;

  std::size_t words = 0;  // 64-bit words per eligibility row
  // why[seat * teachers + teacher]: the first static rule that keeps the
  // teacher off the seat.
  std::vector<Exclusion> why;
  std::vector<std::uint64_t> eligible;  // eligibility rows, one per seat

  bool may_take(std::size_t teacher, std::size_t seat) const {
    return (eligible[seat * words + teacher / 64] >> (teacher % 64)) & 1U;
  }
  // 0 normally, 1 when the teacher teaches the seat's exam subject.
  int variant(std::size_t teacher, std::size_t seat) const {
    const Seat& s = seats[seat];
    return s.slot.is_class() && teachers[teacher].subject_key == s.slot.subject_key ? 1 : 0;
  }
  // Whether `label` names the seat for the teacher: the label the teacher
  // would get there, or the seat's plain label.
  bool names(std::size_t teacher, std::size_t seat, const std::string& label) const {
    return label == seats[seat].label[variant(teacher, seat)] || label == seats[seat].label[0];
  }
  std::int64_t weight(std::size_t teacher, std::size_t seat) const;
  std::size_t period_count() const { return periods.size(); }
};

// Most seats times teachers that a model takes on, to keep the eligibility
// table within a few tens of megabytes.
inline constexpr std::int64_t MAX_SEAT_TEACHER_PAIRS = 400'000'000;

// Reads `app_data`, which must outlive the model, and the pins under its `pins` key: {teacherId: {periodId:
// true}}, naming cells whose current label is kept, and the earlier exams'
// totals under `carried`: {teacherId: {count, workload}}. Throws
// std::runtime_error (Korean) for the shapes the scheduler refuses: a
// teacher or period without an id, an id used twice, a setting that integer
// reading refuses, a config count that is no integer, for a `pins` or
// `carried` value that is no map, a carried figure that integer reading
// refuses, and for more than MAX_SEAT_TEACHER_PAIRS seat-teacher pairs.
Model build_model(const json& app_data);

}  // namespace gamdok::optimizing
