import { describe, expect, test } from 'vitest';
import type { LadderElement } from '../../core_facade/records';
import { branch } from '../../testing/ladder_records';
import { sameOrNewNames, shownSymbolName, symbolNameChars, symbolNamesOf } from './symbol_names';

const names = symbolNamesOf([
  { address: 'I:0/0', name: 'START_PB', description: 'Start push button' },
  { address: 'Q:0/0', name: '', description: 'a description alone' },
  { address: 'T4:0', name: 'DELAY' },
  { address: 'C5:0', name: 'PARTS' },
  { address: 'N7:0', name: 'A_VERY_LONG_TAG_NAME' },
]);

describe('symbol names above symbols', () => {
  test.each<[string, LadderElement, string | undefined]>([
    ['a contact shows its address name', { type: 'contact', contactType: 'NO', address: 'I:0/0' }, 'START_PB'],
    [
      'a coil whose symbol has only a description shows none',
      { type: 'coil', coilType: 'OTE', address: 'Q:0/0' },
      undefined,
    ],
    ['a coil without a symbol shows none', { type: 'coil', coilType: 'OTE', address: 'Q:0/1' }, undefined],
    [
      'a timer shows its instance name',
      { type: 'timer', timerType: 'TON', instanceId: 'T4:0', preset: 1, accumulated: 0 },
      'DELAY',
    ],
    [
      'a counter shows its instance name',
      { type: 'counter', counterType: 'CTU', instanceId: 'C5:0', preset: 1 },
      'PARTS',
    ],
    [
      'a long name is cut',
      { type: 'contact', contactType: 'NC', address: 'N7:0' },
      `${'A_VERY_LONG_TAG_NAME'.slice(0, symbolNameChars - 1)}…`,
    ],
    ['a move shows none', { type: 'move', source: 'I:0/0', destination: 'N7:0' }, undefined],
    ['a branch shows none', branch('OR', []), undefined],
    ['addresses are case-sensitive', { type: 'contact', contactType: 'NO', address: 'i:0/0' }, undefined],
  ])('%s', (_, element, shown) => {
    expect(shownSymbolName(element, names)).toBe(shown);
  });

  test('the same names keep the same map, so unchanged rungs keep their drawing', () => {
    const again = symbolNamesOf([
      { address: 'I:0/0', name: 'START_PB' },
      { address: 'T4:0', name: 'DELAY' },
      { address: 'C5:0', name: 'PARTS' },
      { address: 'N7:0', name: 'A_VERY_LONG_TAG_NAME' },
    ]);
    expect(sameOrNewNames(names, again)).toBe(names);
    const renamed = symbolNamesOf([{ address: 'I:0/0', name: 'GO' }]);
    expect(sameOrNewNames(names, renamed)).toBe(renamed);
    const moved = symbolNamesOf([
      { address: 'I:0/1', name: 'START_PB' },
      { address: 'T4:0', name: 'DELAY' },
      { address: 'C5:0', name: 'PARTS' },
      { address: 'N7:0', name: 'A_VERY_LONG_TAG_NAME' },
    ]);
    expect(sameOrNewNames(names, moved)).toBe(moved);
  });
});
