import { describe, expect, test } from 'vitest';
import type { LadderProgram } from '../../core_facade/records';
import { engineState } from '../../testing/engine_states';
import { branch, coil, no, programOf, rungOf } from '../../testing/ladder_records';
import { filterSymbolRows, liveValueText, naturalOrder, symbolTableRows, usedInRungs } from './symbol_table_rows';

const program: LadderProgram = {
  ...programOf([
    rungOf([no('I:0/10'), no('I:0/2'), coil('Q:0/0')]),
    rungOf([branch('OR', [no('I:0/2')], [no('I:0/2')]), coil('Q:0/0')]),
  ]),
  symbols: [
    { address: 'I:0/2', name: 'STOP', description: 'Stop mushroom' },
    { address: 'M:0', name: 'SPARE', description: 'kept while unused' },
  ],
};

describe('symbol table rows', () => {
  test('every used address and every symbol, in natural order, unused symbols kept', () => {
    const rows = symbolTableRows(program);
    expect(rows.map((row) => [row.address, row.name, row.uses.length])).toEqual([
      ['I:0/2', 'STOP', 3],
      ['I:0/10', '', 1],
      ['M:0', 'SPARE', 0],
      ['Q:0/0', '', 2],
    ]);
    expect(symbolTableRows(program)).toBe(rows); // worked out once per program
  });

  test('where used lists each rung once, with the top-level place of its first use', () => {
    const stop = symbolTableRows(program)[0]!;
    expect(usedInRungs(stop).map((use) => [use.rungIdx, use.elIdx])).toEqual([
      [0, 1],
      [1, 0],
    ]);
  });

  test.each<[string, readonly string[]]>([
    ['', ['I:0/2', 'I:0/10', 'M:0', 'Q:0/0']],
    ['stop', ['I:0/2']],
    ['MUSHROOM', ['I:0/2']],
    ['i:0/1', ['I:0/10']],
    ['unused', ['M:0']],
    ['nothing like it', []],
  ])('filter %j keeps %j', (filter, addresses) => {
    expect(filterSymbolRows(symbolTableRows(program), filter).map((row) => row.address)).toEqual(addresses);
  });

  // The order is worked out from the last one when few addresses came or went.
  const many = Array.from({ length: 300 }, (_, n) => `N7:${299 - n}`);
  test.each<[string, readonly string[], readonly string[], readonly string[]]>([
    [
      'the same addresses again',
      ['I:0/10', 'I:0/2', 'Q:0/0'],
      ['Q:0/0', 'I:0/2', 'I:0/10'],
      ['I:0/2', 'I:0/10', 'Q:0/0'],
    ],
    [
      'some placed in between, before and after, one left out',
      ['I:0/10', 'I:0/2', 'Q:0/0'],
      ['A:1', 'I:0/3', 'I:0/10', 'Z:0', 'Q:0/0', 'I:1/0'],
      ['A:1', 'I:0/3', 'I:0/10', 'I:1/0', 'Q:0/0', 'Z:0'],
    ],
    ['all left out', ['I:0/10', 'I:0/2'], [], []],
    ['into none', [], ['I:0/10', 'I:0/2'], ['I:0/2', 'I:0/10']],
    ['more than are placed one by one', ['N7:5'], many, Array.from({ length: 300 }, (_, n) => `N7:${n}`)],
  ])('natural order after an edit: %s', (_, before, after, expected) => {
    naturalOrder(new Set(before));
    expect(naturalOrder(new Set(after))).toEqual(expected);
  });

  test('the live value comes from whichever table holds the address', () => {
    const state = {
      ...engineState({ running: true, inputs: { 'I:0/2': true }, outputs: { 'Q:0/0': false } }),
      memory: new Map([['M:0', { address: 'M:0', value: 42 }]]),
    };
    expect(['I:0/2', 'Q:0/0', 'M:0', 'I:0/10'].map((address) => liveValueText(state, address))).toEqual([
      '1',
      '0',
      '42',
      '–',
    ]);
  });
});
