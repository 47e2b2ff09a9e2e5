// The orders of the per-class sheet: areas in natural order (1-2 before
// 1-10) and the entries of one cell by role.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gamdok::excel {

// An area cut into runs: the text before the first run of digits, then
// alternately a run of digits and the text up to the next one, ending with
// the text after the last run of digits. Text runs are kept in lower case,
// digit runs as their value in ASCII digits without leading zeros.
class NaturalKey {
 public:
  explicit NaturalKey(std::string_view area);

  // Run by run from the left: digit runs by value, text runs by code point;
  // a key that runs out first comes first.
  bool operator<(const NaturalKey& other) const;

 private:
  std::vector<std::string> runs_;  // text at even positions, digits at odd ones
};

// The priority of a per-class entry ("김민수(정)"), from tests on the whole
// text: "(정)" 1, "(부)" 2, "(수업)" or "(수)" 3, the first "(digits)" 10
// plus its number, otherwise 99. Never fails.
std::int64_t entry_priority(std::string_view entry);

// Sorts entries by priority, then by text in code-point order.
void sort_entries(std::vector<std::string>& entries);

}  // namespace gamdok::excel
