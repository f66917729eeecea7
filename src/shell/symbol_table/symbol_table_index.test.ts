import { describe, expect, test } from 'vitest';
import type { LadderProgram, Rung, SymbolEntry } from '../../core_facade/records';
import { generatedProgram } from '../../testing/generated_program';
import { branch, coil, no, programOf, rungOf } from '../../testing/ladder_records';
import { changedRungs, SymbolTableIndex } from './symbol_table_index';
import { symbolTableRows, type SymbolRow } from './symbol_table_rows';

const start: LadderProgram = {
  ...programOf([
    rungOf([no('I:0/10'), no('I:0/2'), coil('Q:0/0')], 'a'),
    rungOf([branch('OR', [no('I:0/2')], [no('I:0/3')]), coil('Q:0/1')], 'b'),
    rungOf([no('I:0/3'), coil('Q:0/2')], 'c'),
  ]),
  symbols: [
    { address: 'I:0/2', name: 'STOP', description: 'Stop mushroom' },
    { address: 'M:0', name: 'SPARE', description: 'kept while unused' },
  ],
};

/** Each row as the view shows it: address, name, description and the places of its uses. */
const shown = (row: SymbolRow) => [
  row.address,
  row.name,
  row.description,
  row.uses.map((use) => `${use.rungIdx}.${use.elIdx}.${use.element.type}`).join(' '),
];

const rowsOf = (index: SymbolTableIndex) => Array.from({ length: index.count }, (_, n) => shown(index.row(n)));

const withRungs = (program: LadderProgram, rungs: readonly Rung[]): LadderProgram => ({ ...program, rungs });
const withSymbols = (program: LadderProgram, symbols: readonly SymbolEntry[]): LadderProgram => ({
  ...program,
  symbols,
});

describe('symbol table index', () => {
  // Each edit as the core republishes it: untouched rung records kept, the symbols list kept or renewed.
  const edits: ReadonlyArray<readonly [string, (p: LadderProgram) => LadderProgram]> = [
    [
      'an instruction given another address',
      (p) => withRungs(p, [p.rungs[0]!, rungOf([no('I:0/7'), coil('Q:0/1')], 'b'), p.rungs[2]!]),
    ],
    ['a rung inserted at the start', (p) => withRungs(p, [rungOf([no('I:1/0'), coil('Q:1/0')], 'n'), ...p.rungs])],
    [
      'a rung deleted, its addresses used nowhere else',
      (p) =>
        withRungs(
          p,
          p.rungs.filter((_, n) => n !== 2),
        ),
    ],
    ['rungs moved', (p) => withRungs(p, [...p.rungs].reverse())],
    ['a rung record twice, then once', (p) => withRungs(withRungs(p, [...p.rungs, p.rungs[0]!]), p.rungs)],
    [
      'a symbol added to a used address',
      (p) => withSymbols(p, [...(p.symbols ?? []), { address: 'Q:0/0', name: 'RUN', description: '' }]),
    ],
    [
      'a symbol renamed',
      (p) =>
        withSymbols(
          p,
          (p.symbols ?? []).map((s) => (s.name === 'STOP' ? { ...s, name: 'HALT' } : s)),
        ),
    ],
    [
      'an unused symbol taken away',
      (p) =>
        withSymbols(
          p,
          (p.symbols ?? []).filter((s) => s.address !== 'M:0'),
        ),
    ],
    ['every rung taken away', (p) => withRungs(p, [])],
  ];

  test('kept across edits, it gives the rows of the program worked out anew', () => {
    const index = new SymbolTableIndex();
    let program = start;
    expect(index.update(program, Infinity)).toBe(true);
    expect(rowsOf(index)).toEqual(symbolTableRows(program).map(shown));
    for (const [what, edit] of edits) {
      program = edit(program);
      // An edit is followed at once, without steps.
      expect(index.update(program, 0), what).toBe(true);
      expect(rowsOf(index), what).toEqual(symbolTableRows(program).map(shown));
    }
  });

  test('a row is the same object while nothing it shows changed', () => {
    const index = new SymbolTableIndex();
    index.update(start, Infinity);
    const stop = index.row(0);
    const edited = withRungs(start, [...start.rungs.slice(0, 2), rungOf([no('I:0/9'), coil('Q:0/2')], 'c')]);
    index.update(edited, Infinity);
    expect(index.row(0)).toBe(stop);
    index.update(withRungs(edited, [...edited.rungs].reverse()), Infinity);
    expect(index.row(0)).not.toBe(stop);
  });

  test('a large program is worked out in steps, and another one loaded anew in steps', () => {
    const index = new SymbolTableIndex();
    const large = generatedProgram(300);
    let steps = 1;
    while (!index.update(large, 0)) steps++;
    expect(steps).toBeGreaterThan(2);
    expect(rowsOf(index)).toEqual(symbolTableRows(large).map(shown));
    const other = generatedProgram(600);
    expect(index.update(other, 0)).toBe(false);
    while (!index.update(other, 0));
    expect(rowsOf(index)).toEqual(symbolTableRows(other).map(shown));
  });

  test.each<[string, readonly string[]]>([
    ['stop', ['I:0/2']],
    ['MUSHROOM', ['I:0/2']],
    ['i:0/1', ['I:0/10']],
    ['unused', ['M:0']],
    ['nothing like it', []],
  ])('filter %j keeps %j', (filter, addresses) => {
    const index = new SymbolTableIndex();
    index.update(start, Infinity);
    expect(index.filter(filter)?.map((n) => index.row(n).address)).toEqual(addresses);
    expect(index.filter('  ')).toBeUndefined();
  });

  test('the filter reads the names and descriptions as they are after an edit', () => {
    const index = new SymbolTableIndex();
    index.update(start, Infinity);
    expect(index.filter('halt')).toEqual([]);
    const renamed = withSymbols(start, [
      { address: 'I:0/2', name: 'HALT', description: '' },
      { address: 'Q:0/0', name: '', description: 'Motor halted' },
    ]);
    index.update(renamed, Infinity);
    expect(index.filter('halt')?.map((n) => index.row(n).address)).toEqual(['I:0/2', 'Q:0/0']);
    expect(index.filter('mushroom')).toEqual([]);
  });

  test.each<[string, string, string, readonly string[], readonly string[]]>([
    ['one renewed', 'abc', 'aXc', ['b'], ['X']],
    ['one inserted', 'abc', 'aXbc', [], ['X']],
    ['moved only', 'abc', 'cab', [], []],
    ['a record twice', 'ab', 'abb', [], ['b']],
    ['all new', 'ab', 'XY', ['a', 'b'], ['X', 'Y']],
  ])('changed rungs: %s', (_, before, after, gone, come) => {
    const records = new Map([...'abcXY'].map((id) => [id, rungOf([], id)]));
    const list = (ids: string) => [...ids].map((id) => records.get(id)!);
    const changed = changedRungs(list(before), list(after));
    expect([changed.gone.map((r) => r.id), changed.come.map((r) => r.id)]).toEqual([gone, come]);
  });
});
