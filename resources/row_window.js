// Which rows of a long list of rows of one fixed height are in the page: a
// window around the visible part of the scroll box that shows them, some
// spare rows above and below so that scrolling by a few rows, or tabbing
// from field to field, finds them there. The rows out of the window are
// left to spacers of their height (spacerHeight).

// Rows kept in the page above and below the visible ones.
const SPARE_ROWS = 10;

export class RowWindow {
  #scroller;
  #rowHeight;
  #first = 0;
  #rowCount = 0;
  // Rows that fit in the scroll box; read when the box is laid out anyway
  // (scrolled or resized), never while a view is drawn, which would force
  // a layout.
  #shownRows;

  // moved(): called when scrolling or resizing moves the window; the view
  // then draws the rows again.
  constructor(scroller, { rowHeight, shownRows, moved }) {
    this.#scroller = scroller;
    this.#rowHeight = rowHeight;
    this.#shownRows = shownRows;
    const follow = () => {
      if (this.#follow()) moved();
    };
    scroller.addEventListener('scroll', follow, { passive: true });
    new ResizeObserver(follow).observe(scroller);
  }

  get #size() {
    return this.#shownRows + 2 * SPARE_ROWS;
  }

  // The range [first, end) of rows to put in the page out of `rowCount`.
  range(rowCount) {
    this.#rowCount = rowCount;
    this.#first = Math.max(0, Math.min(this.#first, rowCount - this.#size));
    return { first: this.#first, end: Math.min(rowCount, this.#first + this.#size) };
  }

  // Moves the window, when it must, to hold the row at `index`; returns
  // whether it moved.
  bringIn(index) {
    if (index < 0 || (index >= this.#first && index < this.#first + this.#size)) return false;
    this.#first = Math.max(0, index - SPARE_ROWS);
    return true;
  }

  spacerHeight(rowCount) {
    return `${rowCount * this.#rowHeight}px`;
  }

  // Whether the window had to move, the visible rows having come near one
  // of its ends.
  #follow() {
    const shown = Math.ceil(this.#scroller.clientHeight / this.#rowHeight);
    if (shown === 0) return false; // the scroll box is not shown
    const top = Math.floor(this.#scroller.scrollTop / this.#rowHeight);
    const end = this.#first + this.#size;
    this.#shownRows = shown;
    const nearStart = this.#first > 0 && top - this.#first < SPARE_ROWS / 2;
    const nearEnd = end < this.#rowCount && end - (top + shown) < SPARE_ROWS / 2;
    if (!nearStart && !nearEnd) return false;
    this.#first = Math.max(0, top - SPARE_ROWS);
    return true;
  }
}
