import { describe, expect, test } from 'vitest';
import { maxOpenFileBytes, openFileRefusal } from './open_file_rules';

describe('openFileRefusal', () => {
  const limit = 8 * 1024 * 1024;
  const refusedAt = (mib: number) =>
    `Cannot open p.json: the file is larger than ${mib} MiB, the most a program document may hold.`;
  test.each([
    ['an empty file is read (the reader says what is wrong)', 0, limit, undefined],
    ['a file of exactly the limit is read', limit, limit, undefined],
    ['one byte more is refused before reading', limit + 1, limit, refusedAt(8)],
    ['many megabytes are refused', 300 * 1024 * 1024, limit, refusedAt(8)],
    // The reader takes up to a gibibyte; an opened file is held to the smaller limit.
    [
      'a reader limit above the file limit: the file limit holds',
      maxOpenFileBytes + 1,
      1024 * 1024 * 1024,
      refusedAt(64),
    ],
    ['a file of exactly the file limit is read', maxOpenFileBytes, 1024 * 1024 * 1024, undefined],
  ])('%s', (_what, size, readerLimit, expected) => {
    expect(openFileRefusal({ name: 'p.json', size }, readerLimit)).toBe(expected);
  });
});
