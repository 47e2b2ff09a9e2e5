// The period list as the verification walks it: in period order, found by
// id, grouped into days.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/document.h"

namespace gamdok::validator {

struct Period {
  const std::string* id;  // nullptr when the id is no text: no label can name it
  std::string_view date;
  std::string_view name;
  std::int64_t number;  // period_num of the name
  std::size_t day;      // position of the date among the days
};

// The periods in period order, found by id, with their dates as days in
// ascending order.
class PeriodIndex {
 public:
  // Refers to `periods`, which must outlive the index. Throws
  // std::runtime_error as periods_in_order does, and when a period lacks `id`
  // (null counts as lacking).
  explicit PeriodIndex(const json& periods);
  PeriodIndex(const PeriodIndex&) = delete;
  PeriodIndex& operator=(const PeriodIndex&) = delete;

  const std::vector<Period>& in_order() const { return periods_; }

  // The text ids in period order; nullptr for an id that is no text.
  std::vector<const std::string*> ids() const;

  const std::vector<std::string_view>& days() const { return days_; }

  // Positions in period order of the periods with this id; empty when none.
  const std::vector<std::size_t>& positions(std::string_view id) const;

  // The day under which a label of period `id` counts: the day of the first
  // period in list order with this id or, when no period has it, the date "";
  // nullopt when that date is no period's either.
  std::optional<std::size_t> day_of(std::string_view id) const;

 private:
  std::vector<Period> periods_;
  std::vector<std::string_view> days_;
  std::unordered_map<std::string_view, std::vector<std::size_t>> positions_;
  std::unordered_map<std::string_view, std::size_t> first_day_;
  std::optional<std::size_t> unlisted_day_;
};

}  // namespace gamdok::validator
