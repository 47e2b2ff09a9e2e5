// 시험 정보: the exam's title and the school's name, which head every
// printout and the calendar entries. Each period's times are set in the
// timetable (timetable_section.js).

import { box, el, input } from '../../dom.js';
import { examDetails } from '../../print/print_data.js';

const FIELDS = [
  ['title', '시험 이름', '예: 2026학년도 1학기 기말고사'],
  ['school', '학교 이름', '예: 한빛고등학교'],
];

export function examSection(doc) {
  const section = el('section', 'card');
  section.id = 'setup-exam';
  section.append(el('h2', 'card__title', '시험 정보'));
  const details = examDetails(doc);
  for (const [key, label, example] of FIELDS) {
    const field = input('text', details[key], { edit: 'examDetail', key, check: 'text', focus: `exam:${key}` });
    field.placeholder = example;
    section.append(box('label', 'card__row exam__field', el('span', 'exam__label', label), field));
  }
  return section;
}
