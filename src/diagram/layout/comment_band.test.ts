import { describe, expect, test } from 'vitest';
import { commentBandHeight, commentLineChars, commentLines } from './comment_band';
import { rungBands, rungCentreY, rungTop } from './rung_bands';
import { rungOf } from '../../testing/ladder_records';

const long = 'x'.repeat(commentLineChars + 5);

describe('comment band', () => {
  test.each<[string, string | undefined, readonly string[], number]>([
    ['no comment', undefined, [], 0],
    ['an empty comment', '', [], 0],
    ['one line', 'Starts the pump', ['Starts the pump'], 25],
    [
      'two lines (CRLF too)',
      'Starts the pump\r\nwhen the tank is low',
      ['Starts the pump', 'when the tank is low'],
      40,
    ],
    ['a third line shows as an ellipsis on the second', 'a\nb\nc', ['a', 'b…'], 40],
    ['a long line is cut with an ellipsis', long, [`${'x'.repeat(commentLineChars - 1)}…`], 25],
    [
      'a line exactly as wide as the band stays whole',
      'y'.repeat(commentLineChars),
      ['y'.repeat(commentLineChars)],
      25,
    ],
    ['emoji are not split', `${'😀'.repeat(commentLineChars + 1)}`, [`${'😀'.repeat(commentLineChars - 1)}…`], 25],
    ['blank lines count as lines', '\nsecond', ['', 'second'], 40],
  ])('%s', (_, comment, lines, height) => {
    expect(commentLines(comment)).toEqual(lines);
    expect(commentBandHeight(comment)).toBe(height);
  });

  test('only a commented rung grows, by its band, and its instructions sit below it', () => {
    const bare = rungOf([]);
    const commented = { ...rungOf([]), comment: 'Why this rung' };
    const { bands, drawingHeight } = rungBands([bare, commented, bare]);
    expect(bands).toEqual([
      { top: 28, height: 100 },
      { top: 128, height: 125, commentHeight: 25 },
      { top: 253, height: 100 },
    ]);
    expect(drawingHeight).toBe(381);
    expect(rungCentreY(bands[0]!)).toBe(78);
    expect(rungTop(bands[1]!)).toBe(153);
    expect(rungCentreY(bands[1]!)).toBe(203); // 50 below the comment band, as an uncommented rung's
  });

  test('a comment that is not text (a hand-built record) draws no band', () => {
    const odd = { ...rungOf([]), comment: 7 } as unknown as ReturnType<typeof rungOf>;
    expect(rungBands([odd]).bands).toEqual([{ top: 28, height: 100 }]);
  });
});
