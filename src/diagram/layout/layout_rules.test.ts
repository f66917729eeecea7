import { describe, expect, test } from 'vitest';
import type { LadderElement, Series } from '../../core_facade/records';
import { elementHeight } from './element_height';
import { rungBands } from './rung_bands';
import { rungHeight } from './rung_height';
import { elementEndX, elementStartX, rungSlots } from './rung_slots';
import { slotCount } from './slot_count';
import { branch, rungOf } from '../../testing/ladder_records';

const contact: LadderElement = { type: 'contact', contactType: 'NO', address: 'I:0/0' };
const coil: LadderElement = { type: 'coil', coilType: 'OTE', address: 'Q:0/0' };
const timer: LadderElement = { type: 'timer', timerType: 'TON', instanceId: 'T', preset: 500, accumulated: 0 };
const counter: LadderElement = { type: 'counter', counterType: 'CTU', instanceId: 'C', preset: 10, current: 0 };
const unknown: LadderElement = { type: 'pid', loop: 3 };
const pathOf = (n: number): Series => Array.from({ length: n }, () => contact);

describe('slotCount', () => {
  test.each<[string, LadderElement, number]>([
    ['a contact', contact, 1],
    ['an unknown kind', unknown, 1],
    ['a branch without paths', branch('OR'), 2],
    ['a branch of empty paths', branch('OR', [], []), 2],
    ['a branch with paths of 1 and 1', branch('OR', pathOf(1), pathOf(1)), 2],
    ['a branch whose longest path holds 3', branch('OR', pathOf(1), pathOf(3)), 3],
    ['a branch whose longest path holds 5', branch('OR', pathOf(5)), 5],
    ['a branch holding a nested branch counts it as one element', branch('OR', [contact, branch('OR', pathOf(6))]), 2],
    ['a stored branch record without a paths list', { type: 'branch', id: 'b', logic: 'OR' }, 2],
  ])('%s takes %i slots', (_, element, expected) => {
    expect(slotCount(element)).toBe(expected);
  });
});

describe('rungHeight', () => {
  test.each<[string, Series, number]>([
    ['an empty rung', [], 100],
    ['a rung without branches', [contact, coil], 100],
    ['a branch without paths', [branch('OR')], 100],
    ['a branch of one path', [branch('OR', pathOf(1))], 100],
    ['a branch of two paths', [branch('OR', pathOf(1), pathOf(1))], 160],
    ['a branch of three paths', [branch('OR', [], [], [])], 220],
    ['the tallest of two branches decides', [branch('OR', [], []), branch('OR', [], [], [], [])], 280],
    ['nested branches add nothing', [branch('OR', [branch('OR', [], [], [], [], [])])], 100],
  ])('%s is %d high', (_, series, expected) => {
    expect(rungHeight(series)).toBe(expected);
  });
});

describe('elementHeight', () => {
  test.each<[string, LadderElement, number]>([
    ['timer', timer, 64],
    ['counter', counter, 64],
    ['contact', contact, 34],
    ['coil', coil, 34],
    ['branch inside a path', branch('OR', [], []), 34],
    ['unknown kind', unknown, 34],
  ])('a %s box is %d high', (_, element, expected) => {
    expect(elementHeight(element)).toBe(expected);
  });
});

describe('horizontal layout of one rung', () => {
  const spans = (series: Series) => {
    const slots = rungSlots(series);
    return {
      total: slots.total,
      slotWidth: slots.slotWidth,
      spans: series.map((element, k) => [
        elementStartX(element, slots.records[k]!, slots.slotWidth),
        elementEndX(element, slots.records[k]!, slots.slotWidth),
      ]),
    };
  };

  test.each<[string, Series, number, number, number[][]]>([
    [
      'contact, coil',
      [contact, coil],
      2,
      280,
      [
        [312, 368],
        [592, 648],
      ],
    ],
    [
      'branch of paths 2 and 1, coil',
      [branch('OR', pathOf(2), pathOf(1)), coil],
      3,
      210,
      [
        [165, 585],
        [662, 718],
      ],
    ],
    [
      'contact, branch of two 2-paths, coil',
      [contact, branch('OR', pathOf(2), pathOf(2)), coil],
      4,
      168,
      [
        [200, 256],
        [312, 648],
        [704, 760],
      ],
    ],
    ['branch of three 1-paths', [branch('OR', pathOf(1), pathOf(1), pathOf(1))], 2, 280, [[200, 760]]],
    ['empty rung', [], 0, 840, []],
    [
      'unknown kind takes a slot',
      [unknown, coil],
      2,
      280,
      [
        [312, 368],
        [592, 648],
      ],
    ],
  ])('%s', (_, series, total, slotWidth, expected) => {
    const layout = spans(series);
    expect(layout.total).toBe(total);
    expect(layout.slotWidth).toBeCloseTo(slotWidth, 9);
    layout.spans.forEach(([start, end], k) => {
      expect(start).toBeCloseTo(expected[k]![0]!, 9);
      expect(end).toBeCloseTo(expected[k]![1]!, 9);
    });
  });

  test('from 15 slots on, the slot width falls below a symbol width and nothing is clamped', () => {
    expect(rungSlots(pathOf(14)).slotWidth).toBe(56);
    expect(rungSlots(pathOf(15)).slotWidth).toBe(52.5);
  });
});

describe('rung bands', () => {
  test('stack from the top margin and add both margins to the drawing height', () => {
    const rungs = [rungOf([]), rungOf([branch('OR', [], [])]), rungOf([branch('OR', [], [], [])])];
    expect(rungBands(rungs)).toEqual({
      bands: [
        { top: 28, height: 100 },
        { top: 128, height: 160 },
        { top: 288, height: 220 },
      ],
      drawingHeight: 536,
    });
  });

  test('a program without rungs is 56 high', () => {
    expect(rungBands([]).drawingHeight).toBe(56);
  });
});
