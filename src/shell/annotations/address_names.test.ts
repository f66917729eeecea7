import { describe, expect, test } from 'vitest';
import type { LadderElement, LadderProgram, SymbolEntry } from '../../core_facade/records';
import {
  addressForEntry,
  addressSuggestions,
  describedAddressOf,
  isAddressField,
  programAddressSuggestions,
  symbolOf,
} from './address_names';
import { coil, no, programOf, rungOf } from '../../testing/ladder_records';

const symbols: readonly SymbolEntry[] = [
  { address: 'I:0/0', name: 'MOTOR', description: 'Motor 1 run' },
  { address: 'I:0/1', name: 'MOTOR_1', description: '' },
  { address: 'Q:0/0', name: '', description: 'Lamp' },
];

describe('names typed into address fields', () => {
  test.each<[string, string, string]>([
    ['a name gives its address', 'MOTOR', 'I:0/0'],
    ['a longer name is its own', 'MOTOR_1', 'I:0/1'],
    ['spaces around a name are ignored', ' MOTOR ', 'I:0/0'],
    ['a prefix of a name stays as typed', 'MOT', 'MOT'],
    ['an address stays as typed', 'I:0/1', 'I:0/1'],
    ['names are case-sensitive', 'motor', 'motor'],
    ['the empty name matches no description-only symbol', '', ''],
  ])('%s', (_, typed, stored) => {
    expect(addressForEntry(typed, symbols)).toBe(stored);
  });

  test('the symbol of an address is looked up in the list given, each list on its own', () => {
    const renamed = [symbols[0]!, { address: 'I:0/1', name: 'FAN', description: '' }];
    expect(['I:0/1', 'Q:0/0', 'N7:0'].map((address) => symbolOf(symbols, address)?.name)).toEqual([
      'MOTOR_1',
      '',
      undefined,
    ]);
    expect(['I:0/1', 'Q:0/0'].map((address) => symbolOf(renamed, address)?.name)).toEqual(['FAN', undefined]);
    expect(symbolOf(undefined, 'I:0/0')).toBeUndefined();
  });

  test('suggestions carry the address as value and name and description as label', () => {
    expect(addressSuggestions(symbols)).toEqual([
      { value: 'I:0/0', label: 'MOTOR — Motor 1 run' },
      { value: 'I:0/1', label: 'MOTOR_1' },
      { value: 'Q:0/0', label: 'Lamp' },
    ]);
    expect(addressSuggestions(undefined)).toEqual([]);
  });

  test('every address the program uses is offered, named or not, with unused named ones, in natural order', () => {
    const program: LadderProgram = {
      ...programOf([
        rungOf([
          no('I:0/10'),
          { type: 'timer', timerType: 'TON', instanceId: 'T4:0', preset: 1, accumulated: 0 },
          coil('Q:0/0'),
        ]),
        rungOf([no('I:0/2')]),
      ]),
      symbols: [
        { address: 'Q:0/0', name: 'MOTOR', description: '' },
        { address: 'I:7/0', name: 'SPARE', description: 'Not wired' },
      ],
    };
    expect(programAddressSuggestions(program)).toEqual([
      { value: 'I:0/2', label: '' },
      { value: 'I:0/10', label: '' },
      { value: 'I:7/0', label: 'SPARE — Not wired' },
      { value: 'Q:0/0', label: 'MOTOR' },
      { value: 'T4:0', label: '' },
    ]);
  });

  test.each<[string, boolean]>([
    ['address', true],
    ['resetAddress', true],
    ['destination', true],
    ['instanceId', false],
    ['comment', false],
    ['id', false],
  ])('%s is an address field: %s', (name, expected) => {
    expect(isAddressField(name)).toBe(expected);
  });

  test.each<[LadderElement, string | undefined]>([
    [{ type: 'contact', contactType: 'NO', address: 'I:0/0' }, 'I:0/0'],
    [{ type: 'timer', timerType: 'TON', instanceId: 'T4:0', preset: 1, accumulated: 0 }, 'T4:0'],
    [{ type: 'math', operator: 'ADD', inputA: 'a', inputB: 'b', outputAddress: 'N7:0' }, 'N7:0'],
    [{ type: 'move', source: 'a', destination: 'N7:1' }, 'N7:1'],
    [{ type: 'coil', coilType: 'OTE', address: '' }, undefined],
    [{ type: 'noop' }, undefined],
  ])('the Name and Description of %j describe %s', (element, address) => {
    expect(describedAddressOf(element)).toBe(address);
  });
});
