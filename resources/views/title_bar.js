// The window's own title bar: title, the exam's title and school, the
// document's name with a mark while it has unsaved changes, minimise, maximise/restore and close buttons. Dragging the bar reports the pointer's travel; a double click
// asks to toggle maximise.

import { $ } from '../dom.js';

export class TitleBar {
  #root;
  #maximizeButton;
  #document;
  #exam;

  constructor(root) {
    this.#root = root;
    this.#maximizeButton = $('[data-window="maximize"]', root);
    this.#document = $('.title-bar__document', root);
    this.#exam = $('.title-bar__exam', root);
  }

  // exam: { title, school } of the document, '' for what it lacks.
  showExam({ title, school }) {
    this.#exam.textContent = [title, school].filter(Boolean).join(' · ');
  }

  showDocument(name, dirty) {
    this.#document.textContent = `${name || '새 프로젝트'}${dirty ? ' ●' : ''}`;
    this.#document.title = dirty ? '저장하지 않은 변경 사항이 있습니다' : '';
    this.#root.classList.toggle('is-dirty', dirty);
  }

  showMaximized(maximized) {
    const label = maximized ? '이전 크기로' : '최대화';
    this.#maximizeButton.title = label;
    this.#maximizeButton.setAttribute('aria-label', label);
    this.#maximizeButton.textContent = maximized ? '\u2750' : '\u25A1';
  }

  // handler(action), action being "minimize", "maximize" or "close".
  bindWindowButton(handler) {
    this.#root.addEventListener('click', (event) => {
      const button = event.target.closest('button[data-window]');
      if (button) handler(button.dataset.window);
    });
  }

  bindDoubleClick(handler) {
    this.#root.addEventListener('dblclick', (event) => {
      if (!event.target.closest('button')) handler();
    });
  }

  // start() when the primary button goes down on the bar, move(dx, dy) with
  // the travel since then in screen units. Screen coordinates, unlike the
  // page's own, do not shift when the window moves under the pointer.
  bindDrag(start, move) {
    let origin = null;
    this.#root.addEventListener('pointerdown', (event) => {
      if (event.button !== 0 || event.target.closest('button')) return;
      origin = { x: event.screenX, y: event.screenY };
      this.#root.setPointerCapture(event.pointerId);
      start();
    });
    this.#root.addEventListener('pointermove', (event) => {
      if (origin) move(event.screenX - origin.x, event.screenY - origin.y);
    });
    const stop = () => {
      origin = null;
    };
    this.#root.addEventListener('pointerup', stop);
    this.#root.addEventListener('pointercancel', stop);
  }
}
