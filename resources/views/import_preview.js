// The rows read from a roster workbook before they join the roster. A name
// that the roster already has, or that the workbook repeats, and a row that
// does not look like a teacher (a number or a single character as the name,
// a homeroom that is no class of the set-up: the wrong workbook) are
// flagged with the reason and left unticked; show() settles with the ticked
// records, or null on cancel.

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

// Why a row does not look like a teacher, or "". classes: the set-up's
// classes; none yet means no homeroom can be judged.
function strangeness({ name, homeroom }, classes) {
  const text = String(name ?? '').trim();
  if (/^[\p{Nd}\s.,-]+$/u.test(text)) return '이름이 숫자임';
  if ([...text].length === 1) return '이름이 한 글자임';
  if (homeroom && classes.size > 0 && !classes.has(String(homeroom))) return `설정에 없는 학급(${homeroom})`;
  return '';
}

function rowNotes(records, existingNames, classes) {
  const seen = new Set();
  return records.map((record) => {
    const { name } = record;
    const note = existingNames.has(name) ? '이미 명단에 있음' : seen.has(name) ? '파일 안에서 중복' : strangeness(record, classes);
    seen.add(name);
    return note;
  });
}

export class ImportPreview {
  #dialog;

  constructor(dialog) {
    this.#dialog = dialog;
  }

  // existingNames: the roster's names; classes: the set-up's class names.
  show(records, existingNames, classes) {
    const notes = rowNotes(records, existingNames, classes);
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
    const flagged = notes.filter(Boolean).length;
    $('.dialog__text', this.#dialog).textContent =
      `${records.length}명을 읽었습니다.` + (flagged ? ` 확인이 필요한 ${flagged}명은 선택하지 않았습니다.` : '');
    return showModal(this.#dialog).then((value) => {
      if (value !== 'add') return null;
      const ticked = [...this.#dialog.querySelectorAll('[data-row]')].filter((c) => c.checked);
      return ticked.map((c) => records[Number(c.dataset.row)]);
    });
  }
}
