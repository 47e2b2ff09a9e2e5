// Explanations of a plan's shortages: seats against the teachers who may
// take them, and for each empty seat why nobody holds it and what would
// open it.
#pragma once

#include "document/document.h"
#include "optimizer/plan.h"

namespace gamdok::optimizing {

// Per period and seat role, in period order and role order of the slot
// plan: {period_id, role, seats, teachers, short, text}, teachers being the
// active teachers the static rules allow on at least one seat of the role in
// the period. text: "7/1 1교시: 특수 자리 1 · 가능한 교사 0명".
json seat_demand(const Model& model);

// One report per empty seat of `plan`, in seat order: {period_id, seat,
// role, excluded, remedy, text}. excluded counts the teachers each rule keeps
// off the seat, each teacher under the first rule that does, the rules in
// the order 권한 없음, 결시, 같은 교시 다른 자리, 담임 학급, 담당 교과, 연속 규칙, 최대 시간.
json empty_seat_reports(const Plan& plan);

}  // namespace gamdok::optimizing
