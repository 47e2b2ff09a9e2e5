// 교사 찾기 (Ctrl+F): a box over the grid in which a part of a name is
// typed. Each keystroke goes to the first teacher whose name holds it,
// Enter to the next and Shift+Enter to the one before; Escape closes the
// box. Where to go is the caller's (bindGo).

import { box, el } from '../dom.js';

export class TeacherSearch {
  #root;
  #text = Object.assign(el('input', 'field teacher-search__text'), { type: 'search', placeholder: '교사 이름' });
  #count = el('span', 'teacher-search__count');
  #names = () => [];
  #go = () => {};
  #found = [];
  #at = 0;

  // names(): the teachers' names in roster order.
  constructor(parent, names) {
    this.#names = names;
    this.#root = box('form', 'teacher-search', el('span', 'teacher-search__title', '교사 찾기'), this.#text, this.#count);
    this.#root.hidden = true;
    this.#root.setAttribute('role', 'search');
    parent.append(this.#root);
    this.#text.addEventListener('input', () => this.#find());
    this.#root.addEventListener('submit', (event) => event.preventDefault());
    this.#text.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') {
        event.preventDefault();
        this.close();
      } else if (event.key === 'Enter' && !event.isComposing) {
        event.preventDefault();
        this.#step(event.shiftKey ? -1 : 1);
      }
    });
  }

  // go(name, final): brings the teacher named `name` into sight; `final`
  // when Enter chose it.
  bindGo(go) {
    this.#go = go;
  }

  open() {
    this.#root.hidden = false;
    this.#text.focus();
    this.#text.select();
  }

  close() {
    this.#root.hidden = true;
  }

  #find() {
    const part = this.#text.value.trim().toLocaleLowerCase('ko');
    this.#found = part ? [...new Set(this.#names())].filter((name) => name.toLocaleLowerCase('ko').includes(part)) : [];
    this.#at = 0;
    this.#show(false);
  }

  #step(by) {
    if (this.#found.length === 0) return;
    this.#at = (this.#at + by + this.#found.length) % this.#found.length;
    this.#show(true);
  }

  #show(final) {
    const total = this.#found.length;
    this.#count.textContent = this.#text.value.trim() ? (total ? `${this.#at + 1} / ${total}` : '없음') : '';
    if (total) this.#go(this.#found[this.#at], final);
  }
}
