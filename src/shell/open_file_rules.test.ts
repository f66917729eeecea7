import { describe, expect, test } from 'vitest';
import { openFileRefusal } from './open_file_rules';

describe('openFileRefusal', () => {
  const limit = 8 * 1024 * 1024;
  test.each([
    ['an empty file is read (the reader says what is wrong)', 0, undefined],
    ['a file of exactly the limit is read', limit, undefined],
    ['one byte more is refused before reading', limit + 1, 'Cannot open p.json: the file is larger than 8 MiB, the most a program document may hold.'],
    ['many megabytes are refused', 300 * 1024 * 1024, 'Cannot open p.json: the file is larger than 8 MiB, the most a program document may hold.'],
  ])('%s', (_what, size, expected) => {
    expect(openFileRefusal({ name: 'p.json', size }, limit)).toBe(expected);
  });
});
