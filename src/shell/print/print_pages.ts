// How the printed program is cut into pages: rungs (and the cross-reference rows after them)
// fill each page from the top, never cut across two pages. Pure, so that the page count and
// each rung's page are known before anything is drawn, which is what lets every page say
// "Page n of m".

/**
 * Width of the printed document in CSS pixels. WebKit lays a printed page out 1.25 times as
 * wide as its printable width in points: 699 pixels for A4 and 720 for Letter with GTK's
 * margins; anything no wider than both prints unscaled on either.
 */
export const printedWidth = 680;
/**
 * Height of one printed page's content in CSS pixels: what A4 (1,007) and Letter (945) portrait
 * both hold below GTK's margins, less a little for rounding.
 */
export const printedPageHeight = 930;
/** The header line (name, date, page number) at the top of every page, with its gap below. */
export const printedHeaderHeight = 34;
/** Room for rungs or rows on one page. */
export const printedRoom = printedPageHeight - printedHeaderHeight;

/** One item (a rung or a row) on its page: its index, and the scale it is drawn at (1, or less for one taller than a page). */
export interface PlacedItem {
  readonly index: number;
  readonly scale: number;
}

/**
 * The items of the given heights, page by page: each page takes items while they fit in `room`;
 * an item taller than `room` gets a page of its own, scaled down to fit it.
 */
export function fillPages(heights: readonly number[], room: number): readonly (readonly PlacedItem[])[] {
  const pages: PlacedItem[][] = [];
  let page: PlacedItem[] = [];
  let used = 0;
  heights.forEach((height, index) => {
    const scale = height > room ? room / height : 1;
    const drawn = height * scale;
    if (page.length > 0 && used + drawn > room) {
      pages.push(page);
      page = [];
      used = 0;
    }
    page.push({ index, scale });
    used += drawn;
  });
  if (page.length > 0) pages.push(page);
  return pages;
}

/** Printed height of a rung band `bandHeight` drawing units high, drawn across the printed width. */
export const printedRungHeight = (bandHeight: number, drawingWidth: number): number =>
  (bandHeight * printedWidth) / drawingWidth;

/** Line height and character widths of the cross-reference table, in CSS pixels. */
export const referenceLineHeight = 16;
const referencePadding = 6;
/** Widths of the columns: address, name, description, rungs. */
export const referenceColumns = [110, 150, 260, 160] as const;
/** An upper bound for the width of one character of the table's 11-pixel text. */
const referenceCharWidth = 7.2;

/** How many lines `text` takes in a column `width` pixels wide, at most (words wrap; the bound errs high). */
export function wrappedLines(text: string, width: number): number {
  const perLine = Math.max(1, Math.floor((width - 2 * referencePadding) / referenceCharWidth));
  let lines = 1;
  let column = 0;
  for (const word of text.split(/\s+/).filter((w) => w !== '')) {
    // A word longer than a line breaks inside itself.
    const length = word.length;
    if (column > 0 && column + 1 + length > perLine) {
      lines += 1;
      column = 0;
    }
    column += (column > 0 ? 1 : 0) + length;
    while (column > perLine) {
      lines += 1;
      column -= perLine;
    }
  }
  return lines;
}

/** The printed height of one cross-reference row: its tallest cell's lines. */
export function referenceRowHeight(cells: readonly [string, string, string, string]): number {
  const lines = Math.max(...cells.map((text, column) => wrappedLines(text, referenceColumns[column]!)));
  return lines * referenceLineHeight + referencePadding;
}

/** The date and time printed on each page: local, as year-month-day hours:minutes. */
export function printedDate(when: Date): string {
  const two = (n: number) => String(n).padStart(2, '0');
  return `${when.getFullYear()}-${two(when.getMonth() + 1)}-${two(when.getDate())} ${two(when.getHours())}:${two(when.getMinutes())}`;
}
