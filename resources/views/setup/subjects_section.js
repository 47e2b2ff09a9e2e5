// 과목: the subjects offered in the timetable's choices.

import { box, button, el, input } from '../../dom.js';
import { helpButton } from '../help_dialog.js';
import { listOf, mapOf } from '../../document_model.js';

export function subjectsSection(doc) {
  const section = el('section', 'card');
  section.id = 'setup-subjects';
  section.append(box('h2', 'card__title', '과목', helpButton('steps')));
  const chips = el('ul', 'chips');
  for (const name of listOf(mapOf(doc, 'config'), 'subjects')) {
    const remove = button('✕', { intent: 'removeSubject', name }, 'chip__remove');
    remove.title = `${name} 삭제`;
    remove.setAttribute('aria-label', `${name} 삭제`);
    chips.append(box('li', 'chip', el('span', '', String(name)), remove));
  }
  if (chips.children.length === 0) chips.append(el('li', 'chips__empty', '시간표에서 고를 과목을 추가하세요.'));
  const nameInput = input('text', '', { focus: 'new-subject', submit: 'addSubject' });
  nameInput.id = 'new-subject';
  nameInput.placeholder = '과목 이름';
  nameInput.setAttribute('aria-label', '추가할 과목');
  section.append(chips, box('div', 'card__row', nameInput, button('과목 추가', { intent: 'addSubject' })));
  return section;
}
