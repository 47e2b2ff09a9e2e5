// Shown instead of the views when the working copy holds no project
// document: says what was found and lets the user choose how to go on.

import { $ } from '../dom.js';

function describe(value) {
  if (Array.isArray(value)) return `목록(항목 ${value.length}개)`;
  if (value === null) return 'null 값';
  if (typeof value === 'string') return '텍스트';
  return `${typeof value === 'number' ? '숫자' : '참/거짓'} 값`;
}

export class StartNotice {
  #root;

  constructor(root) {
    this.#root = root;
  }

  show(value) {
    $('.notice__found', this.#root).textContent = `작업 사본(timetable_data.json)에 프로젝트 문서 대신 ${describe(value)}이(가) 들어 있습니다.`;
    this.#root.hidden = false;
  }

  hide() {
    this.#root.hidden = true;
  }

  // handler(choice), choice being "empty" or "open".
  bindChoice(handler) {
    this.#root.addEventListener('click', (event) => {
      const choice = event.target.closest('[data-choice]');
      if (choice) handler(choice.dataset.choice);
    });
  }
}
