// 교사: the roster table with its tool row and the absences side panel.
// Keeps only what is about the screen (selection, sort, filter, open panel);
// every change of the document is reported as an edit ({ type, ...arguments },
// type naming an edit of roster_edits.js) or an intent for app.js to carry
// out (import, template, deleting after asking).

import { $, box, button, el, input, options, withData } from '../dom.js';
import { isMap, listOf, mapOf, permissionKeys } from '../document_model.js';
import { RowWindow } from '../row_window.js';
import { bindFieldEdits, bindIntents } from './field_events.js';
import { absenceFor, absencePanel } from './teachers/absence_panel.js';
import { createRosterTable, matchesFilter, renderRoster, ROW_HEIGHT, sortRows } from './teachers/roster_table.js';

// A header click sorts up, then down, then back to the roster's own order.
function nextSort(sort, key) {
  if (sort?.key !== key) return { key, descending: false };
  return sort.descending ? null : { key, descending: true };
}

export class TeachersView {
  #root;
  #doc = {};
  #selected = new Set();
  #sort = null;
  #filter = '';
  #absencesOf = null;
  #focusName = null;
  #onEdit = () => {};
  #rowCache = new Map();
  #table = createRosterTable();
  #scroller = box('div', 'teachers__table', this.#table);
  #window = new RowWindow(this.#scroller, { rowHeight: ROW_HEIGHT, shownRows: 25, moved: () => this.#redrawTable() });
  #panelBox = el('div', 'teachers__panel');
  #permission = withData(el('select', 'field'), { needsSelection: '' });
  #selectionCount = el('span', 'tool-row__count');
  #subjects = el('datalist');

  // The tool row, the table and the panel's place are made once; a render
  // fills them in, so that the table keeps its rows and its scroll position.
  constructor(root) {
    this.#root = root;
    this.#subjects.id = 'subject-list';
    root.replaceChildren(
      this.#toolRow(),
      box('div', 'teachers__body', this.#scroller, this.#panelBox),
      this.#subjects,
    );
    root.addEventListener('input', (event) => {
      if (event.target.id !== 'roster-filter') return;
      this.#filter = event.target.value.trim();
      this.#redrawTable();
    });
    root.addEventListener('change', (event) => {
      const { select: id } = event.target.dataset ?? {};
      if (id) this.#toggle([id], event.target.checked);
      else if (event.target.matches('[data-select-all]')) this.#toggle(this.#visibleIds(), event.target.checked);
    });
    root.addEventListener('click', (event) => {
      const header = event.target.closest('[data-sort]');
      if (!header) return;
      this.#sort = nextSort(this.#sort, header.dataset.sort);
      this.#redrawTable();
    });
  }

  get root() {
    return this.#root;
  }

  render(doc) {
    this.#doc = doc;
    const ids = new Set(listOf(doc, 'teachers').filter(isMap).map((t) => t.id));
    this.#selected = new Set([...this.#selected].filter((id) => ids.has(id)));
    if (!ids.has(this.#absencesOf)) this.#absencesOf = null;
    this.#subjects.replaceChildren(
      ...listOf(mapOf(doc, 'config'), 'subjects').map((s) => Object.assign(el('option'), { value: String(s) })),
    );
    const current = this.#permission.value || 'isMain';
    this.#permission.replaceChildren(...options(permissionKeys(doc).map(({ key, label }) => [key, label])));
    this.#permission.value = current;
    // A new teacher's row is brought into the window to take the cursor.
    if (this.#focusName) this.#window.bringIn(this.#rows().findIndex((t) => t.id === this.#focusName));
    this.#redrawTable();
    this.#redrawPanel();
    this.#redrawSelection();
    if (this.#focusName) {
      this.#root.querySelector(`[data-focus="name:${CSS.escape(this.#focusName)}"]`)?.focus();
      this.#focusName = null;
    }
  }

  // Puts the cursor in the name of the teacher `id` at the next render.
  focusNameOf(id) {
    this.#focusName = id;
  }

  // handler(edit) for a changed field, a bulk permission, an absence.
  bindEdit(handler) {
    this.#onEdit = handler;
    bindFieldEdits(this.#root, handler);
    this.#root.addEventListener('change', (event) => {
      const field = event.target;
      const part = field.dataset?.absence;
      if (!part) return;
      const row = field.closest('li');
      const type = part === 'type' ? field.value : $('[data-absence="type"]', row).value;
      const target = part === 'target' ? field.value : undefined;
      handler({ type: 'absence', id: this.#absencesOf, periodId: field.dataset.period, absence: absenceFor(this.#doc, type, target) });
    });
  }

  // handler(intent): add, remove (ids), import, template. A permission set
  // for the selected rows is reported as the edit { type: 'permission', ids,
  // key, allowed } to the edit handler.
  bindIntent(handler) {
    bindIntents(this.#root, (intent) => {
      switch (intent.type) {
        case 'openAbsences':
          this.#absencesOf = intent.id;
          return this.#redrawPanel();
        case 'closeAbsences':
          this.#absencesOf = null;
          return this.#redrawPanel();
        case 'remove':
          return handler({ type: 'remove', ids: [intent.id] });
        case 'removeSelected':
          return handler({ type: 'remove', ids: [...this.#selected] });
        case 'bulkPermission':
          return this.#onEdit({
            type: 'permission',
            ids: [...this.#selected],
            key: this.#permission.value,
            allowed: intent.allowed === 'yes',
          });
        default:
          return handler(intent);
      }
    });
  }

  #visibleIds() {
    return this.#rows().map((t) => t.id);
  }

  #rows() {
    const teachers = listOf(this.#doc, 'teachers').filter((t) => isMap(t) && matchesFilter(t, this.#filter));
    return sortRows(teachers, this.#sort);
  }

  #toggle(ids, on) {
    for (const id of ids) {
      if (on) this.#selected.add(id);
      else this.#selected.delete(id);
    }
    this.#redrawTable();
    this.#redrawSelection();
  }

  #redrawTable() {
    renderRoster(this.#table, this.#doc, this.#rows(), {
      sort: this.#sort,
      selected: this.#selected,
      cache: this.#rowCache,
      rowWindow: this.#window,
    });
  }

  #redrawPanel() {
    const teacher = listOf(this.#doc, 'teachers').find((t) => isMap(t) && t.id === this.#absencesOf);
    this.#panelBox.replaceChildren(...(teacher ? [absencePanel(this.#doc, teacher)] : []));
  }

  #redrawSelection() {
    const count = this.#selected.size;
    this.#selectionCount.textContent = count ? `${count}명 선택` : '선택 없음';
    for (const control of this.#root.querySelectorAll('[data-needs-selection]')) control.disabled = count === 0;
  }

  #toolRow() {
    const filter = input('search', '', { focus: 'roster-filter' });
    filter.id = 'roster-filter';
    filter.placeholder = '이름, 교과, 담임, 참고사항 검색';
    filter.setAttribute('aria-label', '교사 검색');
    this.#permission.id = 'bulk-permission';
    this.#permission.setAttribute('aria-label', '일괄 설정할 권한');
    this.#selectionCount.id = 'selection-count';
    const bulk = [
      this.#permission,
      withData(button('허용', { intent: 'bulkPermission', allowed: 'yes' }), { needsSelection: '' }),
      withData(button('해제', { intent: 'bulkPermission', allowed: 'no' }), { needsSelection: '' }),
      withData(button('선택 삭제', { intent: 'removeSelected' }, 'button button--danger'), { needsSelection: '' }),
    ];
    return box(
      'div',
      'tool-row',
      button('교사 추가', { intent: 'add' }, 'button button--primary'),
      filter,
      box('div', 'tool-row__group', this.#selectionCount, ...bulk),
      box('div', 'tool-row__group tool-row__end', button('명단 가져오기', { intent: 'import' }), button('명단 양식 받기', { intent: 'template' })),
    );
  }
}
