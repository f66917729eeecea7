import { expect, test } from 'vitest';
import { LoweredTexts } from './lowered_texts';

const matching = (texts: readonly string[], wanted: string): number[] => {
  const found: number[] = [];
  new LoweredTexts(texts).forEachMatch(wanted, (n) => found.push(n));
  return found;
};

test.each<[string, readonly string[], string, readonly number[]]>([
  ['each text once however often it holds the query', ['abab', 'b', 'ab'], 'ab', [0, 2]],
  ['ignoring case', ['Start PB', 'STOP'], 'st', [0, 1]],
  ['the first and the last text, whole', ['I:0/1', 'x', 'I:0/1'], 'i:0/1', [0, 2]],
  ['never across two texts', ['ab', 'cd'], 'bc', []],
  ['empty texts kept in their places', ['', 'a', '', 'a'], 'a', [1, 3]],
  // 'İ' lowers to two letters: the texts after it are found at their own places still.
  ['after letters that lower to two', ['İİİİ', 'a', 'a'], 'a', [1, 2]],
  ['a letter that lowers to two, found lowered', ['İSTANBUL', 'motor'], 'i̇stanbul', [0]],
  ['a query holding the separator, looked for text by text', ['a\u0000b', 'a', 'b'], 'a\u0000b', [0]],
  ['nothing in no texts', [], 'a', []],
])('%s', (_, texts, wanted, expected) => {
  expect(matching(texts, wanted)).toEqual(expected);
});
