// Period order: how every reader of the document walks the exam's periods,
// by date, then by the number in the period's name, grouped into days. Each
// reader puts its own demands on the periods' ids on top.
//
// Wherever digits are spoken of, any Unicode decimal digit counts, with its
// digit value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"

namespace gamdok {

// The value of the first run of digits in a period name, 99 when there is
// none. A run too large for 64 bits gives the largest 64-bit value. Never
// fails, on invalid UTF-8 neither.
std::int64_t period_num(std::string_view name);

// One period of the list, in period order.
struct OrderedPeriod {
  const json* record;       // the entry of the list
  const std::string* date;  // the record's text date
  const std::string* name;  // the record's text name
  std::int64_t number;      // period_num of the name
  std::size_t day;          // position of the date among the list's dates, ascending
};

// The periods of `periods` sorted by (date text, period_num of name); periods
// that compare equal keep their list order. Points into `periods`, which must
// outlive the result. Throws std::runtime_error when `periods` is no list or
// a record lacks a text `date` or `name`.
std::vector<OrderedPeriod> periods_in_order(const json& periods);

// A copy of `periods` in the order of periods_in_order. Throws as it does.
json sort_periods(const json& periods);

}  // namespace gamdok
