// Small DOM helpers. Text always goes in as text, never as markup.

export function el(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

export function $(selector, root = document) {
  const node = root.querySelector(selector);
  if (!node) throw new Error(`${selector} 요소가 없습니다.`);
  return node;
}

// An element with data-* attributes set from `data`.
export function withData(node, data) {
  for (const [key, value] of Object.entries(data)) node.dataset[key] = value;
  return node;
}

export function button(text, data, className = 'button') {
  const node = withData(el('button', className, text), data);
  node.type = 'button';
  return node;
}

export function input(type, value, data, className = 'field') {
  const node = withData(el('input', className), data);
  node.type = type;
  node.value = value;
  return node;
}

export function checkbox(checked, data) {
  const node = withData(el('input'), data);
  node.type = 'checkbox';
  node.checked = checked;
  return node;
}

export function options(pairs) {
  return pairs.map(([value, text]) => {
    const option = el('option', '', text);
    option.value = value;
    return option;
  });
}

// A select of [value, text] pairs; a current value that is not among them is
// added, so that a document is shown as it is.
export function select(pairs, current, data, className = 'field') {
  const node = withData(el('select', className), data);
  node.append(...options(pairs.some(([value]) => value === current) ? pairs : [...pairs, [current, current]]));
  node.value = current;
  return node;
}

// Runs render() and gives the focus back to the element with the same
// data-focus, so that a view can be redrawn while the user types in it.
// The scroll position needs no keeping: a render replaces the content within
// one task, before any layout could clamp it. Reading or setting it here
// would force a layout in the middle of every render.
export function keepingFocus(root, render) {
  const active = document.activeElement;
  const key = active && root.contains(active) ? active.dataset.focus : undefined;
  render();
  // The element was in sight: scrolling to it again would only move a
  // window of rows (row_window.js) under the user.
  if (key) root.querySelector(`[data-focus="${CSS.escape(key)}"]`)?.focus({ preventScroll: true });
}

// An element holding the given nodes.
export function box(tag, className, ...children) {
  const node = el(tag, className);
  node.append(...children);
  return node;
}

// Makes the children of `parent` exactly `nodes`, in order, moving only the
// ones out of place: nodes that stay are not laid out again. Children that
// go are taken out first, so that a new node takes the place of the one it
// replaces instead of pushing the others along.
export function patchChildren(parent, nodes) {
  const wanted = new Set(nodes);
  for (const child of [...parent.childNodes]) if (!wanted.has(child)) child.remove();
  let current = parent.firstChild;
  for (const node of nodes) {
    if (node === current) {
      current = current.nextSibling;
    } else {
      parent.insertBefore(node, current);
    }
  }
}
