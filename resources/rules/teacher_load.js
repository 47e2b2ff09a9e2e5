// Each teacher's number of duties and workload, counted from the labels the
// way the program's statistics count them, so that the grid shows the
// figures of the labels on screen even before a revalidation answers. A copy
// of the totals of build_stats (src/validator/validator.h).

import { ROLE_CLASSES, roleKey } from './labels.js';
import { isPresent, isSet, mapOf, readInt, RULE_DEFAULTS, TEACHER_LIMIT_OFF } from '../document_model.js';

const WEIGHT_SETTINGS = Object.fromEntries(ROLE_CLASSES.map((role) => [role.mark, role.weightKey]));

// The weight of each role class; an unreadable setting counts 0 here, the
// revalidation reports it.
function weights(rules) {
  const result = {};
  for (const [role, key] of Object.entries(WEIGHT_SETTINGS)) {
    const value = key in rules ? readInt(rules[key]) : RULE_DEFAULTS[key];
    result[role] = Number.isNaN(value) ? 0 : value;
  }
  return result;
}

// { total, workload } of the labels of one teacher (a map period id → label).
export function loadCounter(doc) {
  const weightOf = weights(mapOf(mapOf(doc, 'config'), 'rules'));
  return (labels) => {
    let total = 0;
    let workload = 0;
    for (const label of Object.values(labels).filter(isPresent)) {
      total += 1;
      workload += weightOf[roleKey(label)];
    }
    return { total, workload };
  };
}

// The most duties a teacher may hold, or Infinity when maxPeriods is not
// set, unreadable or off. A copy of the limit of the verification's
// judge_limit (src/validator/verify.cpp).
export function dutyLimit(teacher) {
  const limit = isSet(teacher.maxPeriods) ? readInt(teacher.maxPeriods) : NaN;
  return Number.isNaN(limit) || limit === TEACHER_LIMIT_OFF ? Infinity : limit;
}
