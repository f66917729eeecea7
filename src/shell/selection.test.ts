import { describe, expect, it } from 'vitest';
import type { LadderElement, LadderProgram } from '../core_facade/records';
import { coil, no, programOf, rungOf } from '../testing/ladder_records';
import { followSelection, selectionAfterHistoryStep, selectionAtSamePlace, toolTargetRung } from './selection';

const a = no('a');
const b = no('b');
const nested = no('n');
const or1: LadderElement = { type: 'branch', id: 'or-1', logic: 'OR', paths: [[b], [nested, coil('N')]] };
const A = coil('A');

describe('the selection follows its instruction', () => {
  const before = programOf([rungOf([a, or1, A], 'r0'), rungOf([], 'r1')]);

  it.each([
    ['stays where it is', before, { rungIdx: 0, elIdx: 2 }],
    [
      'moves with a coil-last shift',
      programOf([rungOf([a, or1, no('new'), A], 'r0'), rungOf([], 'r1')]),
      { rungIdx: 0, elIdx: 3 },
    ],
    ['moves to another rung', programOf([rungOf([a, or1], 'r0'), rungOf([A], 'r1')]), { rungIdx: 1, elIdx: 0 }],
  ])('a top-level instruction %s', (_what, after, place) => {
    expect(followSelection({ rungIdx: 0, elIdx: 2, element: A }, after)).toEqual({ ...place, element: A });
  });

  it('a nested instruction keeps the index of its enclosing branch', () => {
    const moved = programOf([rungOf([or1, a, A], 'r0'), rungOf([], 'r1')]);
    expect(followSelection({ rungIdx: 0, elIdx: 1, element: nested }, moved)).toEqual({
      rungIdx: 0,
      elIdx: 0,
      element: nested,
    });
  });

  it('is cleared when the program no longer holds the record, even an equal one', () => {
    const replaced = programOf([rungOf([a, or1, coil('A')], 'r0'), rungOf([], 'r1')]);
    expect(followSelection({ rungIdx: 0, elIdx: 2, element: A }, replaced)).toBeUndefined();
    expect(followSelection({ rungIdx: 0, elIdx: 2, element: A }, programOf([]))).toBeUndefined();
  });

  it('finds a replaced version of its instruction by id, when exactly one record carries it', () => {
    const named: LadderElement = { type: 'timer', timerType: 'TON', id: 't-1', address: 'T4:0', preset: 1000 };
    const earlier: LadderElement = { ...named, preset: 500 };
    const selected = { rungIdx: 0, elIdx: 1, element: named };
    expect(followSelection(selected, programOf([rungOf([a, earlier], 'r0')]))).toEqual({
      ...selected,
      element: earlier,
    });
    const inBranch: LadderElement = { type: 'branch', id: 'or-2', logic: 'OR', paths: [[earlier]] };
    expect(followSelection(selected, programOf([rungOf([a], 'r0'), rungOf([inBranch], 'r1')]))).toEqual({
      rungIdx: 1,
      elIdx: 0,
      element: earlier,
    });
    expect(followSelection(selected, programOf([rungOf([earlier, { ...earlier }], 'r0')]))).toBeUndefined();
    expect(followSelection(selected, programOf([rungOf([a, { ...earlier, id: 't-2' }], 'r0')]))).toBeUndefined();
  });

  it('after an undo or redo, takes the version of the instruction now at its place', () => {
    const earlier = coil('A');
    const step = (after: LadderProgram) => selectionAfterHistoryStep({ rungIdx: 0, elIdx: 2, element: A }, after);
    expect(step(programOf([rungOf([a, or1, A], 'r0')]))).toEqual({ rungIdx: 0, elIdx: 2, element: A });
    expect(step(programOf([rungOf([a, or1, earlier], 'r0')]))).toEqual({ rungIdx: 0, elIdx: 2, element: earlier });
    expect(step(programOf([rungOf([a, or1, no('A')], 'r0')]))).toBeUndefined();
    expect(step(programOf([rungOf([a, or1], 'r0')]))).toBeUndefined();
  });

  it("a tool click adds to the selected instruction's rung, else to the selected rung, else to the first", () => {
    expect(toolTargetRung(undefined)).toBe(0);
    expect(toolTargetRung({ rungIdx: 2, elIdx: 0, element: a })).toBe(2);
    expect(toolTargetRung(undefined, 3)).toBe(3);
    expect(toolTargetRung({ rungIdx: 2, elIdx: 0, element: a }, 3)).toBe(2);
  });
});

describe('after its address is renamed the selection stays at its place', () => {
  const before = programOf([rungOf([a, or1, A], 'r0')]);
  const renamedNested = no('m');
  const renamedCoil = coil('B');
  const after = programOf([rungOf([a, { ...or1, paths: [[b], [renamedNested, coil('N')]] }, renamedCoil], 'r0')]);
  it.each<[string, LadderElement, number, LadderElement | undefined]>([
    ['a top-level instruction', A, 2, renamedCoil],
    ['an instruction inside a branch path', nested, 1, renamedNested],
    ['an untouched instruction, followed as ever', a, 0, a],
  ])('%s', (_what, element, elIdx, expected) => {
    expect(selectionAtSamePlace({ rungIdx: 0, elIdx, element }, before, after)?.element).toBe(expected);
  });

  it('goes when something of another kind stands there now', () => {
    const replaced = programOf([rungOf([a, or1, no('A')], 'r0')]);
    expect(selectionAtSamePlace({ rungIdx: 0, elIdx: 2, element: A }, before, replaced)).toBeUndefined();
  });
});
