// The plan an optimization starts from, and the labels a plan gives back.
#pragma once

#include "document/document.h"
#include "optimizer/plan.h"

namespace gamdok::optimizing {

// Places the model's pinned cells: a pin naming a seat holds it, an empty
// pin blocks its cell, any other pin holds its cell with its label.
void place_pins(Plan& plan);

// Places the labels of the document's `assignments` that name a free seat
// and break no rule, and marks every label that names a seat as the start
// that changed seats count from (a dropped label counts as changed).
void place_start(Plan& plan, const json& app_data);

// The plan's labels, teacher id to (period id to label), every roster entry,
// periods in period order; pinned cells keep their label as written.
json labels_of(const Plan& plan);

}  // namespace gamdok::optimizing
