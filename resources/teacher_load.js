// Each teacher's number of duties and workload, counted from the labels the
// way the program's statistics count them, so that the grid shows the
// figures of the labels on screen even before a revalidation answers.

import { ROLE_CLASSES, roleKey } from './labels.js';
import { isPresent, mapOf, readInt, RULE_DEFAULTS } from './project.js';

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
