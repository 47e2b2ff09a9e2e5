#include "validator/period_index.h"

#include <stdexcept>

#include "labels/labels.h"

namespace gamdok::validator {

PeriodIndex::PeriodIndex(const json& periods) : sorted_(sort_periods(periods)) {
  std::unordered_map<std::string_view, std::size_t> day_by_date;
  for (const json& record : sorted_) {
    const json* id = find(record, "id");
    if (id == nullptr || id->is_null()) throw std::runtime_error("id가 없는 교시가 있습니다.");
    const std::string_view date = *find_text(record, "date");
    const std::string_view name = *find_text(record, "name");
    if (days_.empty() || days_.back() != date) {
      day_by_date.emplace(date, days_.size());
      days_.push_back(date);
    }
    const std::string* text_id = id->is_string() ? &id->get_ref<const std::string&>() : nullptr;
    periods_.push_back({text_id, date, name, period_num(name), days_.size() - 1});
    if (text_id != nullptr) positions_[*text_id].push_back(periods_.size() - 1);
  }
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
