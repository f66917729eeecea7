import { describe, expect, test } from 'vitest';
import type {
  CoilElement,
  CompareElement,
  ContactElement,
  CounterElement,
  TimerElement,
} from '../../core_facade/records';
import {
  coilLetter,
  coilMnemonic,
  compareMnemonic,
  compareText,
  counterCountText,
  counterDone,
  counterPresetText,
  edgeTag,
  mathMnemonic,
  moveText,
  noOpText,
  oneShotMnemonic,
  oneShotPulsePoints,
  secondsText,
  timerDone,
} from './symbol_texts';

describe('secondsText rounds the quotient by 1000 from the exact double, ties up', () => {
  test.each<[number, string]>([
    [500, '0.5s'],
    [1000, '1.0s'],
    [250, '0.3s'],
    [1250, '1.3s'],
    [150, '0.1s'], // 0.15 is stored just below the tie
    [0, '0.0s'],
    [49, '0.0s'],
    [50, '0.1s'],
    [12345, '12.3s'],
    // Below zero an exact tie goes up too, towards zero; everything else rounds to nearest.
    [-250, '-0.2s'],
    [-1250, '-1.2s'],
    [-750, '-0.7s'],
    [-150, '-0.1s'],
    [-50, '-0.1s'], // -0.05 is stored just below the tie
    [-260, '-0.3s'],
    [-500, '-0.5s'],
  ])('%d ms shows as %s', (ms, text) => {
    expect(secondsText(ms)).toBe(text);
  });
});

describe('contact and coil words', () => {
  const contact = (edgeType?: string): ContactElement => ({
    type: 'contact',
    contactType: 'NO',
    address: 'A',
    edgeType,
  });
  test.each<[string | undefined, string | undefined]>([
    ['RISING', '[OSR]'],
    ['FALLING', '[OSF]'],
    ['BOTH', '[OSC]'],
    ['rising', undefined],
    [undefined, undefined],
  ])('edge %s tags %s', (edgeType, tag) => {
    expect(edgeTag(contact(edgeType))).toBe(tag);
  });

  const coil = (coilType?: string): CoilElement => ({ type: 'coil', coilType, address: 'Q' });
  test.each<[string | undefined, string, string | undefined]>([
    [undefined, 'OTE', undefined],
    ['OUT', 'OTE', undefined],
    ['OTE', 'OTE', undefined],
    ['OUTPUT', 'OUTPUT', undefined],
    ['SET', 'SET', undefined],
    ['RESET', 'RESET', undefined],
    ['TOGGLE', 'TOGGLE', undefined],
    ['LATCH', 'OTL', 'L'],
    ['UNLATCH', 'OTU', 'U'],
    ['OTL', 'OTL', undefined],
  ])('coil type %s shows %s with letter %s', (coilType, mnemonic, letter) => {
    expect(coilMnemonic(coil(coilType))).toBe(mnemonic);
    expect(coilLetter(coil(coilType))).toBe(letter);
  });
});

describe('timer and counter done rules', () => {
  const timer = (preset: number, accumulated: number): TimerElement => ({
    type: 'timer',
    timerType: 'TON',
    instanceId: 'T',
    preset,
    accumulated,
  });
  test.each<[number, number, boolean]>([
    [500, 0, false],
    [500, 499, false],
    [500, 500, true],
    [500, 900, true],
    [0, 0, false],
    [0, 1000, false],
  ])('preset %d, accumulated %d: done %s', (preset, accumulated, done) => {
    expect(timerDone(timer(preset, accumulated))).toBe(done);
  });

  const counter = (counterType: string, preset?: number, current?: number): CounterElement =>
    ({
      type: 'counter',
      counterType,
      instanceId: 'C',
      ...(preset === undefined ? {} : { preset }),
      ...(current === undefined ? {} : { current }),
    }) as CounterElement;
  test.each<[string, number | undefined, number | undefined, boolean]>([
    ['CTU', 10, 0, false],
    ['CTU', 10, 10, true],
    ['CTUD', 10, 11, true],
    ['CTD', 10, 0, true], // a new down counter is done from the start
    ['CTD', 10, 1, false],
    ['CTD', 10, -2, true],
    ['CTU', 10, undefined, false],
    ['CTD', undefined, 0, false],
  ])('%s preset %s current %s: done %s', (type, preset, current, done) => {
    expect(counterDone(counter(type, preset, current))).toBe(done);
  });

  test('absent counter fields show the bare preset prefix and a count of 0', () => {
    expect(counterPresetText(counter('CTU'))).toBe('PV: ');
    expect(counterCountText(counter('CTU'))).toBe('ACC: 0');
    expect(counterPresetText(counter('CTU', 10, 3))).toBe('PV: 10');
    expect(counterCountText(counter('CTU', 10, 3))).toBe('ACC: 3');
  });

  test.each<[number, string]>([
    [1e21, '1000000000000000000000'],
    [-1e21, '-1000000000000000000000'],
    [1.5e21, '1500000000000000000000'],
    [1.7976931348623157e308, '17976931348623157' + '0'.repeat(292)],
    [123456789012345680000, '123456789012345680000'],
    [1.5e-7, '0.00000015'],
    [-2.5e-10, '-0.00000000025'],
    [0.5, '0.5'],
    [-0, '0'],
  ])('counter lines show %d in plain decimal', (value, text) => {
    expect(counterPresetText(counter('CTU', value, value))).toBe(`PV: ${text}`);
    expect(counterCountText(counter('CTU', value, value))).toBe(`ACC: ${text}`);
  });
});

describe('data instruction words', () => {
  test.each<[string, string]>([
    ['+', 'ADD'],
    ['-', 'SUB'],
    ['*', 'MUL'],
    ['/', 'DIV'],
    ['ADD', 'ADD'],
    ['DIV', 'DIV'],
    ['MOD', 'MOD'],
  ])('math operator %s shows %s', (operator, mnemonic) => {
    expect(mathMnemonic({ type: 'math', operator, inputA: 'A', inputB: 'B', outputAddress: 'C' })).toBe(mnemonic);
  });

  const compare = (op: string): CompareElement => ({
    type: 'compare',
    op,
    inputA: 'N7:0',
    inputB: 'N7:1',
    outputAddress: 'B3:0',
  });
  test.each<[string, string]>([
    ['==', 'EQU'],
    ['!=', 'NEQ'],
    ['>', 'GRT'],
    ['<', 'LES'],
    ['>=', 'GEQ'],
    ['<=', 'LEQ'],
    ['<>', 'CMP'],
    ['', 'CMP'],
  ])('compare op %s shows %s', (op, mnemonic) => {
    expect(compareMnemonic(compare(op))).toBe(mnemonic);
  });

  test('operand lines', () => {
    expect(compareText(compare('>='))).toBe('N7:0 >= N7:1');
    expect(moveText({ type: 'move', source: 'I:0.0', destination: 'Q:0.0' })).toBe('I:0.0→Q:0.0');
  });

  test.each<[string | undefined, string]>([
    [undefined, 'NOP'],
    ['', 'NOP'],
    ['spare', 'spare'],
  ])('no-op comment %s shows %s', (comment, text) => {
    expect(noOpText({ type: 'noop', comment })).toBe(text);
  });

  test.each<[string, string, string]>([
    ['RISING', 'OSR', '93,55 93,45 100,45 100,55 107,55'],
    ['FALLING', 'OSF', '93,45 93,55 100,55 100,45 107,45'],
    ['BOTH', 'OSF', '93,45 93,55 100,55 100,45 107,45'],
  ])('one-shot edge %s shows %s', (edgeType, mnemonic, points) => {
    const oneShot = { type: 'oneshot' as const, address: 'A', edgeType };
    expect(oneShotMnemonic(oneShot)).toBe(mnemonic);
    expect(oneShotPulsePoints(oneShot, 100, 50)).toBe(points);
  });
});
