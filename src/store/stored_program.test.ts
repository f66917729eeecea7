import { describe, expect, test } from 'vitest';
import { listedEntry } from './stored_program';

// What the list makes of an entry from its key and the name its index holds. The database hands
// back any valid key: numbers the key generator chose, and whatever an older version, another
// program or damage put there.

describe('an entry in the list', () => {
  test.each<[string, unknown, unknown, ReturnType<typeof listedEntry>]>([
    ['a generated key and a name', 7, 'Motor #2', { id: '7', name: 'Motor #2' }],
    ['an empty name', 1, '', { id: '1', name: '' }],
    ['a name kept exactly, spaces and all', 2, '  Pumpe Grün 🔥 ', { id: '2', name: '  Pumpe Grün 🔥 ' }],
    ['the largest safe integer key', Number.MAX_SAFE_INTEGER, 'x', { id: '9007199254740991', name: 'x' }],
    ['a text key', 'elsewhere', 'x', { error: 'the entry has no numeric id' }],
    ['a fractional key', 1.5, 'x', { error: 'the entry has no numeric id' }],
    ['a key past the safe integers', 2 ** 53, 'x', { error: 'the entry has no numeric id' }],
    ['a date key', new Date(0), 'x', { error: 'the entry has no numeric id' }],
    ['an array key', [1], 'x', { error: 'the entry has no numeric id' }],
    ['a text key and no name: the key is told first', 'elsewhere', undefined, { error: 'the entry has no numeric id' }],
    ['no name', 3, undefined, { error: 'the entry has no name' }],
    ['a number for a name', 3, 7, { error: 'the entry has no name' }],
    ['an array for a name', 3, ['a', 'b'], { error: 'the entry has no name' }],
    ['a date for a name', 3, new Date(0), { error: 'the entry has no name' }],
  ])('%s', (_case, key, name, listed) => {
    expect(listedEntry(key, name)).toEqual(listed);
  });
});
