import { describe, expect, test } from 'vitest';
import { openFileRefusal } from './open_file_rules';

describe('openFileRefusal', () => {
  const limit = 8 * 1024 * 1024;
  const refusedAt = (mib: number) =>
    `Cannot open p.json: the file is larger than ${mib} MiB, the most a program document may hold.`;
  test.each([
    ['an empty file is read (the reader says what is wrong)', 0, limit, undefined],
    ['a file of exactly the limit is read', limit, limit, undefined],
    ['one byte more is refused before reading', limit + 1, limit, refusedAt(8)],
    ['many megabytes are refused', 300 * 1024 * 1024, limit, refusedAt(8)],
    // The reader takes up to a gibibyte, and so does "Open File…": no smaller limit of its own.
    ['a file far above 64 MiB within the reader limit is read', 200 * 1024 * 1024, 1024 * 1024 * 1024, undefined],
    [
      'one byte above the reader limit of a gibibyte is refused',
      1024 * 1024 * 1024 + 1,
      1024 * 1024 * 1024,
      refusedAt(1024),
    ],
  ])('%s', (_what, size, readerLimit, expected) => {
    expect(openFileRefusal({ name: 'p.json', size }, readerLimit)).toBe(expected);
  });
});
