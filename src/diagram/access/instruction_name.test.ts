import { describe, expect, test } from 'vitest';
import type { LadderElement } from '../../core_facade/records';
import { branch, coil, nc, no } from '../../testing/ladder_records';
import { instructionName, type InstructionNameContext } from './instruction_name';

const stopped: InstructionNameContext = { rungIdx: 0, running: false, lit: false };

describe('the name a screen reader speaks for an instruction', () => {
  test.each<[string, LadderElement, InstructionNameContext, string]>([
    ['a contact while stopped', no('I:0/0'), stopped, 'Normally open contact I:0/0, rung 1'],
    [
      'a conducting contact while running',
      no('I:0/0'),
      { rungIdx: 0, running: true, lit: true },
      'Normally open contact I:0/0, rung 1, closed',
    ],
    [
      'a normally closed contact that does not conduct',
      nc('I:0/1'),
      { rungIdx: 2, running: true, lit: false },
      'Normally closed contact I:0/1, rung 3, open',
    ],
    [
      'an edge contact',
      { type: 'contact', contactType: 'NO', edgeType: 'RISING', address: 'I:1/0' },
      stopped,
      'Normally open contact, rising I:1/0, rung 1',
    ],
    [
      'a symbol name before the address',
      no('I:0/0'),
      { ...stopped, symbolName: 'Start button' },
      'Normally open contact Start button I:0/0, rung 1',
    ],
    ['an output coil', coil('Q:0/0'), { rungIdx: 1, running: true, lit: true }, 'Output coil Q:0/0, rung 2, on'],
    ['a coil without a type', { type: 'coil', address: 'Q:0/1' }, stopped, 'Output coil Q:0/1, rung 1'],
    ['a latch coil', { type: 'coil', coilType: 'LATCH', address: 'Q:0/2' }, stopped, 'Latch coil Q:0/2, rung 1'],
    [
      'a timer by its instance',
      { type: 'timer', timerType: 'TON', instanceId: 'T4:0', preset: 1000, accumulated: 0 },
      { rungIdx: 0, running: true, lit: false },
      'TON timer T4:0, rung 1, off',
    ],
    [
      'a branch by its logic and paths',
      branch('OR', [no('I:0/0')], [no('Q:0/0')]),
      stopped,
      'OR branch, 2 paths, rung 1',
    ],
    ['a new branch with one path', branch('AND', []), stopped, 'AND branch, 1 path, rung 1'],
    ['an empty address is left out', no(''), stopped, 'Normally open contact, rung 1'],
    ['a kind this version does not know', { type: 'valve' }, stopped, 'Instruction valve, rung 1'],
  ])('%s', (_, element, context, name) => {
    expect(instructionName(element, context)).toBe(name);
  });
});
