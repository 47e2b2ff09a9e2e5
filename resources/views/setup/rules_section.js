// 배정 규칙: the workload weights, the balance strategy, the five switches,
// the two fairness limits, and whether 자동 배정 goes on with the optimizer.

import { box, checkbox, el, input, select } from '../../dom.js';
import { helpButton } from '../help_dialog.js';
import { ROLE_CLASSES } from '../../rules/labels.js';
import { FAIRNESS_OFF, RULE_DEFAULTS, isSwitchOn, mapOf, readInt } from '../../document_model.js';
import { improvesAfterRun } from '../../rules/improve_after_run.js';

// The weights in the order the form shows them.
const WEIGHTS = ['정', '부', '수업', '복도', '분리', '특수'].map((mark) => [
  ROLE_CLASSES.find((role) => role.mark === mark).weightKey,
  `${mark} 감독`,
]);

const SWITCHES = [
  ['excludeHomeroom', '담임 학급은 감독하지 않음'],
  ['excludeSubject', '자기 과목 시험을 보는 학년은 감독하지 않음'],
  ['excludeSameClass', '같은 교실을 연달아 감독하지 않음'],
  ['excludeClassConsecutive', '수업 감독을 연달아 맡지 않음'],
  ['excludeHallwayConsecutive', '복도 감독을 연달아 맡지 않음'],
];

const LIMITS = [
  ['maxConsecutive', '연속 감독 최대'],
  ['maxDailyDiff', '하루 감독 횟수 차이 최대'],
];

const LIMIT_CHOICES = [[String(FAIRNESS_OFF), '제한 없음'], ...[1, 2, 3, 4, 5, 6].map((n) => [String(n), `${n}`])];

function labelled(text, field) {
  return box('label', 'form-row', el('span', 'form-row__label', text), field);
}

function weightField(rules, key, text) {
  const field = input('number', String(rules[key] ?? RULE_DEFAULTS[key]), {
    edit: 'rule',
    key,
    check: 'weight',
    focus: `rule:${key}`,
  });
  field.min = '0';
  return labelled(text, field);
}

// Another text than "FATIGUE" balances by counts; it is kept as it is.
function strategyField(rules) {
  const current = String(rules.balanceStrategy ?? RULE_DEFAULTS.balanceStrategy);
  const count = current === 'FATIGUE' ? 'COUNT' : current;
  const pairs = [
    ['FATIGUE', '피로도 균형'],
    [count, '횟수 균형'],
  ];
  return labelled('균형 기준', select(pairs, current, { edit: 'rule', key: 'balanceStrategy', focus: 'rule:balanceStrategy' }));
}

function limitField(rules, key, text) {
  const value = key in rules ? readInt(rules[key]) : FAIRNESS_OFF;
  const shown = value >= FAIRNESS_OFF ? String(FAIRNESS_OFF) : String(Number.isNaN(value) ? rules[key] : value);
  return labelled(text, select(LIMIT_CHOICES, shown, { edit: 'rule', key, number: '', focus: `rule:${key}` }));
}

export function rulesSection(doc) {
  const rules = mapOf(mapOf(doc, 'config'), 'rules');
  const section = el('section', 'card');
  section.id = 'setup-rules';
  section.append(box('h2', 'card__title', '배정 규칙', helpButton('rules')));

  section.append(el('h3', 'card__subtitle', '감독 1회의 피로도'));
  section.append(box('div', 'form-grid', ...WEIGHTS.map(([key, text]) => weightField(rules, key, text))));
  section.append(box('div', 'form-grid', strategyField(rules), ...LIMITS.map(([key, text]) => limitField(rules, key, text))));

  section.append(el('h3', 'card__subtitle', '배정 제한'));
  const switches = SWITCHES.map(([key, text]) =>
    box('label', 'switch', checkbox(isSwitchOn(rules, key), { edit: 'rule', key, focus: `rule:${key}` }), el('span', '', text)),
  );
  section.append(box('div', 'switches', ...switches));

  section.append(el('h3', 'card__subtitle', '자동 배정'));
  const improve = checkbox(improvesAfterRun(doc), { edit: 'setting', key: 'improveAfterRun', focus: 'setting:improveAfterRun' });
  section.append(box('div', 'switches', box('label', 'switch', improve, el('span', '', '배정한 뒤 빈 자리, 규칙 위반, 쏠림을 줄이도록 개선 (최대 5초, 중지 가능)'))));
  return section;
}
