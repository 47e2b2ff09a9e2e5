// Generated project documents of known sizes for the benchmarks.
#pragma once

#include <string>

#include "document/document.h"

namespace gamdok::bench {

struct Size {
  int teachers;
  int classes;  // per grade, for grades 1 to 3
  int periods;  // four a day
  int special_every = 4;   // every n-th teacher may take special and separated rooms
  int max_periods = 0;     // each teacher's maxPeriods; 0: no limit
  int max_consecutive = 3;
};

// A school: 150 teachers, 3 × 15 classes, 20 periods.
inline constexpr Size SCHOOL = {150, 15, 20};
// Seats within 5% of the teachers' capacity, with few special and separated
// permissions: 1,932 seats for 119 teachers at most 17 periods each (2,023),
// one in nine holding the special permission. No limit on duties in a row:
// 17 duties in 5 days of 4 periods make runs of 4 unavoidable.
inline constexpr Size TIGHT = {119, 15, 20, 9, 17, 99};
// 1,000 teachers, 3 × 60 classes, 40 periods.
inline constexpr Size STRESS = {1000, 60, 40};

// Two invigilators per class, a special room and two hallway posts per
// grade, a separated room in grade 2; every fifth period grade 3 has
// classes instead of an exam. Teachers teach the subjects in turn, the
// first ones hold the homerooms, every `special_every`-th may take special
// and separated rooms, and every tenth is away for the first period.
json make_document(const Size& size);

// `prefix` followed by `n`: "t12", "교사12".
std::string numbered(std::string prefix, int n);

}  // namespace gamdok::bench
