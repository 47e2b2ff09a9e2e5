// The line at the foot of the window with the outcome of the last operation,
// and the log behind it: a click on the line opens the recent messages in
// full, each with its time. An error stays until it is read: while one that
// a later message has replaced on the line is unread, a mark beside the line
// says so, and opening the log reads them all.

import { box, el } from '../dom.js';

// The most messages the log keeps; the oldest go first.
const MOST_MESSAGES = 100;

export class StatusLine {
  #root;
  #unread;
  #log;
  #messages = [];

  // root: the line; unread: the mark of unread errors; log: the log's panel.
  constructor(root, unread, log) {
    this.#root = root;
    this.#unread = unread;
    this.#log = log;
    root.title = '눌러서 최근 메시지 보기';
    for (const opener of [root, unread]) opener.addEventListener('click', () => this.#toggleLog());
    document.addEventListener('keydown', (event) => {
      if (event.key === 'Escape' && !this.#log.hidden) this.#toggleLog();
    });
  }

  // tone: "ok", "error" or "info".
  show({ text, tone }) {
    this.#root.textContent = text;
    this.#root.dataset.tone = tone;
    // Texts of a busy operation ("저장하는 중…") are not worth keeping.
    if (tone !== 'info' || !text.endsWith('…')) {
      this.#messages.push({ text, tone, time: new Date(), read: tone !== 'error' });
      if (this.#messages.length > MOST_MESSAGES) this.#messages.shift();
    }
    this.#showUnread();
    if (!this.#log.hidden) this.#drawLog();
  }

  #toggleLog() {
    this.#log.hidden = !this.#log.hidden;
    if (this.#log.hidden) return;
    for (const message of this.#messages) message.read = true;
    this.#drawLog();
    this.#showUnread();
  }

  // The errors not read yet, but for the one on the line.
  #showUnread() {
    const shown = this.#messages.at(-1);
    const count = this.#messages.filter((message) => !message.read && message !== shown).length;
    this.#unread.hidden = count === 0;
    this.#unread.textContent = `읽지 않은 오류 ${count}`;
  }

  #drawLog() {
    const items = [...this.#messages].reverse().map(({ text, tone, time }) => {
      const item = box('li', `status-log__item status-log__item--${tone}`, el('time', 'status-log__time', time.toLocaleTimeString('ko-KR')));
      item.append(el('span', 'status-log__text', text));
      return item;
    });
    this.#log.replaceChildren(
      el('h2', 'status-log__title', '최근 메시지'),
      items.length ? box('ol', 'status-log__list', ...items) : el('p', 'card__hint', '메시지가 없습니다.'),
    );
  }
}
