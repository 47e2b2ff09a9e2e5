// Generated project documents of known sizes for the benchmarks.
#pragma once

#include "document/document.h"

namespace gamdok::bench {

struct Size {
  int teachers;
  int classes;  // per grade, for grades 1 to 3
  int periods;  // four a day
  int special_every = 4;   // every n-th teacher may take special and separated rooms
  int max_periods = 0;     // each teacher's maxPeriods; 0: no limit
};

// A school: 150 teachers, 3 × 15 classes, 20 periods.
inline constexpr Size SCHOOL = {150, 15, 20};
// Seats within 5% of the teachers' capacity, with few special and separated
// permissions: 110 teachers at most 18 periods each for about 1,900 seats,
// one in ten holding the special permission.
inline constexpr Size TIGHT = {110, 15, 20, 10, 18};
// 1,000 teachers, 3 × 60 classes, 40 periods.
inline constexpr Size STRESS = {1000, 60, 40};

// Two invigilators per class, a special room and two hallway posts per
// grade, a separated room in grade 2; every fifth period grade 3 has
// classes instead of an exam. Teachers teach the subjects in turn, the
// first ones hold the homerooms, every `special_every`-th may take special
// and separated rooms, and every tenth is away for the first period.
json make_document(const Size& size);

}  // namespace gamdok::bench
