/*
 * Walks the ordered periods once to fill the period list, the distinct dates and the positions of
 * each text id, then walks the original list to fix one day per id. Everything is built in the
 * constructor; the lookups only read it. Views and pointers refer into the caller's JSON, nothing
 * is copied.
 */
#include "validator/period_index.h"

#include <stdexcept>

#include "document/periods.h"

namespace gamdok::validator {

PeriodIndex::PeriodIndex(const json& periods) {
  for (const OrderedPeriod& period : periods_in_order(periods)) {
    const json* id = find(*period.record, "id");
    if (id == nullptr || id->is_null()) throw std::runtime_error("id가 없는 교시가 있습니다.");
    // Holds as long as day numbers start at 0 and rise by one: only the first period of a new date
    // matches the size.
    if (period.day == days_.size()) days_.push_back(*period.date);
    const std::string* text_id = id->is_string() ? &id->get_ref<const std::string&>() : nullptr;
    periods_.push_back({text_id, *period.date, *period.name, period.number, period.day});
    if (text_id != nullptr) positions_[*text_id].push_back(periods_.size() - 1);
  }
  std::unordered_map<std::string_view, std::size_t> day_by_date;
  for (const Period& period : periods_) day_by_date.emplace(period.date, period.day);
  // List order matters here: emplace keeps the first entry, so a later period with the same id
  // does not move the day.
  for (const json& record : periods) {
    if (const std::string* id = find_text(record, "id")) {
      first_day_.emplace(*id, day_by_date.at(*find_text(record, "date")));
    }
  }
  auto blank = day_by_date.find("");
  if (blank != day_by_date.end()) unlisted_day_ = blank->second;
}

std::vector<const std::string*> PeriodIndex::ids() const {
  std::vector<const std::string*> ids;
  ids.reserve(periods_.size());
  for (const Period& period : periods_) ids.push_back(period.id);
  return ids;
}

const std::vector<std::size_t>& PeriodIndex::positions(std::string_view id) const {
  static const std::vector<std::size_t> NONE;
  auto found = positions_.find(id);
  return found == positions_.end() ? NONE : found->second;
}

std::optional<std::size_t> PeriodIndex::day_of(std::string_view id) const {
  auto found = first_day_.find(id);
  return found == first_day_.end() ? unlisted_day_ : found->second;
}

}  // namespace gamdok::validator
