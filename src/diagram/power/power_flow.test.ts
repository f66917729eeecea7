import { describe, expect, test } from 'vitest';
import type { BranchElement, DataValue, LadderElement, Series } from '../../core_facade/records';
import { branchPasses, contactPasses, segmentEnergized, seriesPasses, symbolFlags, valueIsOn } from './power_flow';
import { rungPowerKey } from './rung_power_key';
import { dotStyle, wireStyle } from '../drawing/wire_style';
import { branchDemo } from '../../testing/branch_demo';
import { engineState } from '../../testing/engine_states';
import { branch, coil, nc, no, rungOf } from '../../testing/ladder_records';

const running = (inputs: Record<string, DataValue> = {}, outputs: Record<string, DataValue> = {}) =>
  engineState({ running: true, inputs, outputs });
const stopped = (inputs: Record<string, DataValue> = {}, outputs: Record<string, DataValue> = {}) =>
  engineState({ running: false, inputs, outputs });

describe('valueIsOn', () => {
  test.each<[DataValue | undefined, boolean]>([
    [true, true],
    [false, false],
    [1, true],
    [-0.5, true],
    [0, false],
    [Number.NaN, false],
    [undefined, false],
  ])('%s is on: %s', (value, expected) => {
    expect(valueIsOn(value)).toBe(expected);
  });
});

describe('contactPasses', () => {
  test.each<[string, LadderElement, Record<string, DataValue>, boolean]>([
    ['NO with its input absent', no('I:1'), {}, false],
    ['NO with its input true', no('I:1'), { 'I:1': true }, true],
    ['NO with its input 0', no('I:1'), { 'I:1': 0 }, false],
    ['NO with its input 7', no('I:1'), { 'I:1': 7 }, true],
    ['NC with its input absent', nc('I:1'), {}, true],
    ['NC with its input true', nc('I:1'), { 'I:1': true }, false],
    ['any other contact type counts as NC', { type: 'contact', contactType: 'no', address: 'I:1' }, {}, true],
    ['an address differing in case is another point', no('i:1'), { 'I:1': true }, false],
    [
      'an edge contact follows its value alone',
      { type: 'contact', contactType: 'NO', address: 'I:1', edgeType: 'RISING' },
      { 'I:1': true },
      true,
    ],
    [
      'a conditioned contact follows its value alone',
      { type: 'contact', contactType: 'NO', address: 'I:1', condition: { op: '>', value: 50 } },
      { 'I:1': 1 },
      true,
    ],
    ['a coil is not a contact and passes', coil('Q:1'), {}, true],
  ])('%s', (_, element, inputs, expected) => {
    // The rule reads the contact's own state whether or not the engine runs.
    expect(contactPasses(element, running(inputs))).toBe(expected);
    expect(contactPasses(element, stopped(inputs))).toBe(expected);
  });

  test('only the input table is consulted, not outputs or a raw value', () => {
    const state = engineState({ running: true, outputs: { 'I:1': true } });
    expect(contactPasses(no('I:1'), state)).toBe(false);
    const raw = { ...state, inputs: new Map([['I:1', { address: 'I:1', value: false, rawValue: 80 }]]) };
    expect(contactPasses(no('I:1'), raw)).toBe(false);
  });
});

describe('seriesPasses and branchPasses', () => {
  test.each<[string, Series, Record<string, DataValue>, boolean]>([
    ['an empty series', [], {}, true],
    ['NO open', [no('A')], {}, false],
    ['NC closed', [nc('A')], {}, true],
    [
      'coils, timers and unknown kinds never block',
      [coil('Q'), { type: 'timer', timerType: 'TON', instanceId: 'T', preset: 1, accumulated: 0 }, { type: 'what' }],
      {},
      true,
    ],
    ['a blocking contact after a passing one', [nc('A'), no('B')], {}, false],
    ['a passing OR branch', [branch('OR', [no('A')], [nc('B')])], {}, true],
    ['a blocking AND branch', [branch('AND', [no('A')], [nc('B')])], {}, false],
    ['a nested branch decides its path', [branch('OR', [branch('AND', [no('A')])])], { A: true }, true],
  ])('%s', (_, series, inputs, expected) => {
    expect(seriesPasses(series, running(inputs))).toBe(expected);
    expect(seriesPasses(series, stopped(inputs))).toBe(false);
  });

  test.each<[string, BranchElement, boolean]>([
    ['OR without paths blocks', branch('OR'), false],
    ['AND without paths passes', branch('AND'), true],
    ['OR with one empty path passes', branch('OR', []), true],
    ['OR: one passing path is enough', branch('OR', [no('A')], [nc('A')]), true],
    ['AND: one failing path blocks', branch('AND', [nc('A')], [no('A')]), false],
    ['any logic but OR is AND', branch('XOR', [nc('A')], [no('A')]), false],
  ])('%s', (_, element, expected) => {
    expect(branchPasses(element, running())).toBe(expected);
    expect(branchPasses(element, stopped())).toBe(false);
  });
});

describe('segmentEnergized', () => {
  const rung = rungOf([nc('A'), coil('Q'), no('B'), branch('AND'), coil('R')]);
  test.each<[string, Record<string, DataValue>, boolean[]]>([
    ['nothing set: the open NO contact cuts everything from index 2', {}, [true, true, false, false, false]],
    ['B closed: power runs through the AND branch without paths', { B: true }, [true, true, true, true, true]],
    ['A set opens the NC contact at once', { A: true, B: true }, [false, false, false, false, false]],
  ])('%s', (_, inputs, expected) => {
    expect(expected.map((_, k) => segmentEnergized(rung, k, running(inputs)))).toEqual(expected);
    expect(expected.map((_, k) => segmentEnergized(rung, k, stopped(inputs)))).toEqual(expected.map(() => false));
  });
});

describe('symbolFlags', () => {
  test.each<[string, LadderElement, boolean, Record<string, DataValue>, Record<string, DataValue>, [boolean, boolean]]>(
    [
      ['stopped NC contact with no inputs is active', nc('A'), false, {}, {}, [true, false]],
      ['stopped NO contact is not', no('A'), false, {}, {}, [false, false]],
      ['running NO contact with input on', no('A'), true, { A: 1 }, {}, [true, false]],
      ['coil with output on, stopped', coil('Q'), false, {}, { Q: true }, [false, true]],
      ['coil reads outputs, not inputs', coil('Q'), true, { Q: true }, {}, [false, false]],
      [
        'a timer gets neither flag',
        { type: 'timer', timerType: 'TON', instanceId: 'T', preset: 1, accumulated: 5 },
        true,
        {},
        {},
        [false, false],
      ],
    ],
  )('%s', (_, element, isRunning, inputs, outputs, [isActive, isEnergized]) => {
    const state = engineState({ running: isRunning, inputs, outputs });
    expect(symbolFlags(element, state)).toEqual({ isActive, isEnergized, isRunning });
  });
});

describe('wire and dot styles', () => {
  test.each([
    [
      true,
      'var(--wire-active)',
      2.5,
      'drop-shadow(0 0 3px var(--success-glow))',
      'drop-shadow(0 0 2px var(--success-glow))',
    ],
    [false, 'var(--wire-inactive)', 2, undefined, undefined],
  ])('energised %s', (energized, colour, width, wireFilter, dotFilter) => {
    expect(wireStyle(energized)).toEqual({
      stroke: colour,
      strokeWidth: width,
      strokeLinecap: 'round',
      filter: wireFilter,
      transition: 'stroke 0.2s ease, filter 0.2s ease',
    });
    expect(dotStyle(energized)).toEqual({ fill: colour, filter: dotFilter, transition: 'fill 0.2s ease' });
  });
});

describe('rungPowerKey', () => {
  const rung = branchDemo.rungs[3]!; // I:0/9, branch of I:1/0 and I:1/1, coil Q:0/5
  const key = (given: Parameters<typeof engineState>[0]) => rungPowerKey(rung, engineState(given));

  test.each<[string, Parameters<typeof engineState>[0]]>([
    ['the run flag', { running: true }],
    ['a top-level contact input', { inputs: { 'I:0/9': true } }],
    ['a contact input inside a path', { inputs: { 'I:1/1': 1 } }],
    ['the coil output', { outputs: { 'Q:0/5': true } }],
    // The coil then carries the input marker.
    ['the coil address set in the input table', { inputs: { 'Q:0/5': true } }],
  ])('changes with %s', (_, given) => {
    expect(key(given)).not.toBe(key({}));
  });

  test.each<[string, Parameters<typeof engineState>[0]]>([
    ['an input the rung does not read', { inputs: { 'I:0/0': true } }],
    ['an output the rung does not read', { outputs: { 'Q:0/0': true } }],
    ['an input value that stays off', { inputs: { 'I:0/9': 0 } }],
  ])('ignores %s', (_, given) => {
    expect(key(given)).toBe(key({}));
  });

  test('a true input and the number 3 give the same key, as they draw the same', () => {
    expect(key({ inputs: { 'I:0/9': true } })).toBe(key({ inputs: { 'I:0/9': 3 } }));
  });
});
