import { describe, expect, test } from 'vitest';
import type { LadderProgram } from '../../core_facade/records';
import { branch, coil, no, programOf, rungOf } from '../../testing/ladder_records';
import { annotatedProgram, generatedProgram } from '../../testing/generated_program';
import { addressesOf, addressUses, forEachRungInstruction } from '../symbol_table/address_uses';
import { findMatches, matchCountText, prepareSearch, steppedMatch } from './find_matches';

const program: LadderProgram = {
  ...programOf([
    { ...rungOf([no('I:0/0'), coil('Q:0/0')], 'r1'), comment: 'Starts the conveyor' },
    rungOf(
      [
        branch(
          'OR',
          [no('I:0/1')],
          [{ type: 'timer', timerType: 'TON', instanceId: 'T4:0', preset: 1000, accumulated: 0 }],
        ),
        { type: 'noop', comment: 'spare for the conveyor guard' },
        coil('Q:0/1'),
      ],
      'r2',
    ),
    rungOf([{ type: 'move', source: 'N7:0', destination: 'N7:1' }], 'r3'),
  ]),
  symbols: [
    { address: 'I:0/0', name: 'START_PB', description: 'Start push button' },
    { address: 'T4:0', name: 'GUARD_DELAY', description: 'Guard closed long enough' },
    { address: 'N7:9', name: 'UNUSED', description: 'not in any rung' },
  ],
};

/** Each match as "rung.instruction-type" or "rung" for a rung. */
const places = (query: string) =>
  findMatches(program, query).map((m) =>
    m.element === undefined ? `${m.rungIdx + 1}` : `${m.rungIdx + 1}.${m.element.type}`,
  );

describe('find', () => {
  test.each<[string, string, readonly string[]]>([
    ['an address', 'I:0/0', ['1.contact']],
    ['part of several addresses', 'q:0/', ['1.coil', '2.coil']],
    ['a name, ignoring case', 'start_pb', ['1.contact']],
    ['a description', 'push button', ['1.contact']],
    ['an instance id inside a branch path, reported at its branch', 't4:0', ['2.timer']],
    ['the name of an instance', 'guard_delay', ['2.timer']],
    ['a rung comment and a no-op comment, in drawing order', 'conveyor', ['1', '2.noop']],
    ['a data instruction by its source', 'N7:0', ['3.move']],
    ['a symbol nobody uses finds nothing', 'UNUSED', []],
    ['nothing for an empty query', '  ', []],
  ])('%s', (_, query, expected) => {
    expect(places(query)).toEqual(expected);
  });

  test('a match inside a branch path selects through its top-level branch', () => {
    const [timer] = findMatches(program, 'T4:0');
    expect([timer?.rungIdx, timer?.elIdx, timer?.element?.type]).toEqual([1, 0, 'timer']);
  });

  test('after an edit, find reads the rungs and symbols of the new program value', () => {
    expect(places('START_PB')).toEqual(['1.contact']);
    const [first, second, third] = program.rungs;
    // The rungs moved: the same records at other places; one record new; a name given, one taken.
    const edited: LadderProgram = {
      ...program,
      rungs: [third!, { ...first!, series: [no('I:0/5'), coil('Q:0/0')] }, second!],
      symbols: [
        { address: 'I:0/5', name: 'START_PB', description: '' },
        { address: 'T4:0', name: 'GUARD_DELAY', description: 'Guard closed long enough' },
      ],
    };
    const placesIn = (p: LadderProgram, query: string) =>
      findMatches(p, query).map((m) => [m.rungIdx + 1, m.elIdx, m.element?.type ?? 'rung']);
    expect(placesIn(edited, 'start_pb')).toEqual([[2, 0, 'contact']]);
    expect(placesIn(edited, 'I:0/0')).toEqual([]);
    expect(placesIn(edited, 'guard')).toEqual([
      [3, 0, 'timer'],
      [3, 1, 'noop'],
    ]);
    expect(placesIn(edited, 'conveyor')).toEqual([
      [2, undefined, 'rung'],
      [3, 1, 'noop'],
    ]);
    expect(placesIn({ ...edited, symbols: undefined }, 'guard_delay')).toEqual([]);
    // The program before the edit is found as it was.
    expect(places('START_PB')).toEqual(['1.contact']);
  });

  test('on a large program, prepared in steps, a name finds every instruction using its address', () => {
    const bare = generatedProgram(600);
    const large = annotatedProgram(bare, addressUses(bare).keys());
    let steps = 1;
    while (!prepareSearch(large, 0)) steps++;
    expect(steps).toBeGreaterThan(2);
    // Symbols far into the list and rungs far into the program: each found where it is used.
    for (const at of [0, 2047, 2048, large.symbols!.length - 1]) {
      const { address, name } = large.symbols![at]!;
      const expected: string[] = [];
      large.rungs.forEach((rung, rungIdx) =>
        forEachRungInstruction(rung, (elIdx, element) => {
          if (addressesOf(element).includes(address)) expected.push(`${rungIdx}.${elIdx}`);
        }),
      );
      expect(expected.length, address).toBeGreaterThan(0);
      const found = findMatches(large, name).filter((m) => m.element !== undefined);
      // A name is found exactly, not as the start of a longer one: only names that are the same.
      const same = found.filter((m) => addressesOf(m.element!).some((a) => a === address));
      expect(same.map((m) => `${m.rungIdx}.${m.elIdx}`)).toEqual(expected);
    }
  });

  test.each<[number, number, 1 | -1, number]>([
    [3, -1, 1, 0],
    [3, -1, -1, 2],
    [3, 0, 1, 1],
    [3, 2, 1, 0],
    [3, 0, -1, 2],
    [0, -1, 1, -1],
  ])('of %i matches, from %i a step of %i goes to %i', (count, current, step, next) => {
    expect(steppedMatch(count, current, step)).toBe(next);
  });

  test('the count reads "n of m"', () => {
    expect(matchCountText(4, 1)).toBe('2 of 4');
    expect(matchCountText(0, -1)).toBe('No matches');
  });
});
