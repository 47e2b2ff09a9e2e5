// The printouts of the current document that the pages draw (see
// resources/print/print_views.js) and the program prints: their names and
// the way each stands on the paper.
#pragma once

#include <string>
#include <string_view>

#include "app/host.h"

namespace gamdok {

struct PrintKind {
  std::string_view name;  // "timetable", as the pages and --print-pdf name it
  std::string_view title;  // "감독 시간표", as the user sees it
  PaperOrientation orientation;
};

// The kind named `name`. Throws std::runtime_error (Korean, listing the
// kinds) for any other name.
const PrintKind& print_kind(std::string_view name);

// The names of the kinds, "timetable, rooms, ...", for messages.
std::string print_kind_names();

}  // namespace gamdok
