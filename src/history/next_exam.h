// The next exam of the year, made from this one.
#pragma once

#include "document/document.h"

namespace gamdok {

// A new document with the set-up of `app_data`: the roster with its
// permissions, the rules and the room set-up, and any key the program does
// not know; without exam dates, periods, subjects per period, assignments,
// validation, absences, pins or published plan, and without the exam's
// title (the school stays). This exam's totals are added to `carried` under
// its title ("이전 시험" when it has none). Throws std::runtime_error (Korean)
// as exam_totals does.
json next_exam(const json& app_data);

}  // namespace gamdok
