import { describe, expect, test } from 'vitest';
import { fillPages, printedDate, referenceRowHeight, referenceLineHeight, wrappedLines } from './print_pages';

describe('pages filled with rungs', () => {
  const pagesOf = (heights: readonly number[], room: number) =>
    fillPages(heights, room).map((page) => page.map(({ index, scale }) => (scale === 1 ? index : [index, scale])));

  test.each<[string, readonly number[], number, unknown]>([
    ['nothing to print: no pages', [], 100, []],
    ['all on one page', [30, 30, 30], 100, [[0, 1, 2]]],
    ['a page filled exactly', [50, 50, 50], 100, [[0, 1], [2]]],
    ['the rung that does not fit starts the next page, never cut', [60, 60, 30], 100, [[0], [1, 2]]],
    ['a rung taller than a page gets one of its own, scaled to fit', [30, 250, 30], 100, [[0], [[1, 0.4]], [2]]],
    ['a tall rung first', [200, 10], 100, [[[0, 0.5]], [1]]],
  ])('%s', (_what, heights, room, expected) => {
    expect(pagesOf(heights, room)).toEqual(expected);
  });

  test('every rung is on exactly one page, in order', () => {
    const heights = Array.from({ length: 1000 }, (_, i) => 50 + ((i * 37) % 120));
    const pages = fillPages(heights, 896);
    expect(pages.flat().map((item) => item.index)).toEqual(heights.map((_, i) => i));
    for (const page of pages)
      expect(page.reduce((sum, item) => sum + heights[item.index]!, 0)).toBeLessThanOrEqual(896);
  });
});

describe('cross-reference rows', () => {
  test.each<[string, string, number, number]>([
    ['an empty cell takes one line', '', 100, 1],
    ['a short word', 'STOP', 100, 1],
    ['words wrap at the column width', 'one two three four five six seven eight nine ten', 100, 5],
    ['a word longer than a line breaks inside itself', 'x'.repeat(40), 100, 4],
    ['a long list of rungs', Array.from({ length: 40 }, (_, i) => i + 1).join(', '), 160, 8],
  ])('%s', (_what, text, width, lines) => {
    expect(wrappedLines(text, width)).toBe(lines);
  });

  test('a row is as tall as its tallest cell', () => {
    expect(referenceRowHeight(['I:0/0', 'STOP', '', '1'])).toBe(referenceLineHeight + 6);
    expect(
      referenceRowHeight(['I:0/0', '', 'a b c d e f g h i j k l m n o p q r s t u v w x y z '.repeat(4), '1']),
    ).toBeGreaterThan(2 * referenceLineHeight);
  });
});

test('the printed date is local, year-month-day hours:minutes', () => {
  expect(printedDate(new Date(2026, 0, 5, 7, 3))).toBe('2026-01-05 07:03');
});
