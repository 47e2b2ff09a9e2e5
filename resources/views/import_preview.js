// The rows read from a roster workbook before they join the roster. A name
// that the roster already has, or that the workbook repeats, is flagged and
// left unticked; show() settles with the ticked records, or null on cancel.

import { $, box, checkbox, el } from '../dom.js';
import { isSet } from '../document_model.js';
import { showModal } from './modal.js';

const FLAGS = [
  ['isMain', '정'],
  ['isSub', '부'],
  ['isHallway', '복도'],
  ['isSeparated', '분리'],
  ['isSpecial', '특수'],
];

function permissionsText(record) {
  const denied = Object.keys(record).filter((k) => k.startsWith('isClass') && record[k] === false);
  const allowed = FLAGS.filter(([key]) => isSet(record[key])).map(([, label]) => label);
  const classes = denied.length ? `수업 제외 ${denied.map((k) => `${k.slice(7)}학년`).join(', ')}` : '';
  return [allowed.join(' '), classes].filter(Boolean).join(' · ');
}

function duplicateNotes(records, existingNames) {
  const seen = new Set();
  return records.map(({ name }) => {
    const note = existingNames.has(name) ? '이미 명단에 있음' : seen.has(name) ? '파일 안에서 중복' : '';
    seen.add(name);
    return note;
  });
}

export class ImportPreview {
  #dialog;

  constructor(dialog) {
    this.#dialog = dialog;
  }

  show(records, existingNames) {
    const notes = duplicateNotes(records, existingNames);
    const rows = records.map((record, index) => {
      const pick = checkbox(!notes[index], { row: String(index) });
      pick.setAttribute('aria-label', '추가');
      const row = box(
        'tr',
        notes[index] ? 'is-duplicate' : '',
        box('td', 'grid__select', pick),
        ...['name', 'subject', 'homeroom', 'notes'].map((key) => el('td', '', String(record[key] ?? ''))),
        el('td', '', permissionsText(record)),
        el('td', 'import__note', notes[index]),
      );
      return row;
    });
    $('tbody', this.#dialog).replaceChildren(...rows);
    const duplicates = notes.filter(Boolean).length;
    $('.dialog__text', this.#dialog).textContent =
      `${records.length}명을 읽었습니다.` + (duplicates ? ` 이름이 겹치는 ${duplicates}명은 선택하지 않았습니다.` : '');
    return new Promise((resolve) => {
      this.#dialog.addEventListener(
        'close',
        () => {
          if (this.#dialog.returnValue !== 'add') return resolve(null);
          const ticked = [...this.#dialog.querySelectorAll('[data-row]')].filter((c) => c.checked);
          resolve(ticked.map((c) => records[Number(c.dataset.row)]));
        },
        { once: true },
      );
      this.#dialog.returnValue = '';
      showModal(this.#dialog);
    });
  }
}
