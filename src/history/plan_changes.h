// The differences between two plans of one exam, per teacher and per room.
#pragma once

#include "document/document.h"

namespace gamdok {

// The cells whose duty differs between the `assignments` of `before` and of
// `after` (empty text, "-" and no entry all mean no duty):
//
//   {"count": N,
//    "teachers": [{"teacher_id", "name", "cells": [{"period_id", "period",
//                  "before", "after"}]}],
//    "rooms": [{"room", "cells": [{"period_id", "period", "before": [...],
//               "after": [...]}]}]}
//
// count is the number of changed cells. Teachers in the roster order of
// `after`, then those only `before` knows; names and periods come from
// `after`, else from `before`, else the id. Periods in period order, one
// not in either document's periods after them; "period" is "date name".
// rooms lists, per label area, the periods whose holders changed, each
// holder as {"teacher_id", "name", "label"}. Throws std::runtime_error
// (Korean) for a period without text date or name, or assignments that are
// no map.
json plan_changes(const json& before, const json& after);

}  // namespace gamdok
