// Seat coverage: the seats each period needs, worked out from the config and
// classSubjects alone, never from the scheduler's slot plan, against the
// labels found in them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/document.h"

namespace gamdok::validator {

// Rooms and hallway seats planned in one verification at most: room counts
// can be any integer, and rooms are listed one by one.
inline constexpr std::int64_t MAX_PLANNED_SEATS = 1'000'000;

class SeatCoverage {
 public:
  // Plans the seats of each period. `period_ids` are in period order, nullptr
  // for a period whose id no label can name. A config value that the slot plan
  // would refuse counts as absent here, since the verification reports and
  // does not fail on the config: a grade without a text form, a room count
  // that is no JSON integer, an invigilator count that integer reading
  // refuses. Throws std::runtime_error when the rooms and hallway seats to
  // plan pass MAX_PLANNED_SEATS.
  SeatCoverage(const json& config, const json& class_subjects, const std::vector<const std::string*>& period_ids);
  SeatCoverage(const SeatCoverage&) = delete;
  SeatCoverage& operator=(const SeatCoverage&) = delete;

  // Counts one label, whose parsed area is `area`, in the period at
  // `position`. The long hallway area "G학년(복도)" counts under "G학년(복)".
  void count_label(std::size_t position, std::string_view area);

  struct Mismatch {
    std::string_view area;
    std::int64_t required;
    std::int64_t present;
  };

  // The areas of the period at `position` whose labels differ in number from
  // their seats: first the areas that need seats, in the order their rooms are
  // planned, then the areas that need none, in the order first counted.
  std::vector<Mismatch> mismatches(std::size_t position) const;

 private:
  struct Rooms {
    std::vector<std::size_t> areas;
    std::int64_t seats = 1;  // per room
  };
  struct Grade {
    std::string text;
    std::vector<std::size_t> classes;
    std::int64_t exam_seats = 2;  // per class in an exam period
    Rooms special;
    Rooms separated;
    std::size_t hallway_area = 0;
    std::int64_t hallway_posts = 0;
  };
  // Every area of one period by id, and the order in which they are reported.
  struct Period {
    std::vector<std::size_t> order;
    std::vector<std::int64_t> required;
    std::vector<std::int64_t> present;
  };

  std::size_t area_id(std::string_view name);
  Rooms plan_rooms(const std::string& grade, std::int64_t count, std::string_view word, std::int64_t invigilators);
  void plan_period(Period& period, const json& subjects);
  void plan(std::int64_t seats);
  void require(Period& period, std::size_t area, std::int64_t seats);
  // Sizes the period's counts to every area named so far.
  void grow(Period& period);

  // Area names interned as ids; a deque keeps the names in place for the views.
  std::deque<std::string> names_;
  std::unordered_map<std::string_view, std::size_t> ids_;
  std::vector<Grade> grades_;
  std::vector<Period> periods_;
  std::int64_t planned_ = 0;
};

}  // namespace gamdok::validator
