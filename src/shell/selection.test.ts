import { describe, expect, it } from 'vitest';
import type { LadderElement, LadderProgram, Rung } from '../core/records';
import { followSelection, selectionAfterHistoryStep, toolTargetRung } from './selection';

const contact = (address: string): LadderElement => ({ type: 'contact', contactType: 'NO', address });
const coil = (address: string): LadderElement => ({ type: 'coil', coilType: 'OTE', address });
const rung = (id: string, ...series: LadderElement[]): Rung => ({ id, enabled: true, series });
const program = (...rungs: Rung[]): LadderProgram => ({ name: 'P', cycleTime: 100, rungs });

const a = contact('a');
const b = contact('b');
const nested = contact('n');
const or1: LadderElement = { type: 'branch', id: 'or-1', logic: 'OR', paths: [[b], [nested, coil('N')]] };
const A = coil('A');

describe('the selection follows its instruction', () => {
  const before = program(rung('r0', a, or1, A), rung('r1'));

  it.each([
    ['stays where it is', before, { rungIdx: 0, elIdx: 2 }],
    ['moves with a coil-last shift', program(rung('r0', a, or1, contact('new'), A), rung('r1')), { rungIdx: 0, elIdx: 3 }],
    ['moves to another rung', program(rung('r0', a, or1), rung('r1', A)), { rungIdx: 1, elIdx: 0 }],
  ])('a top-level instruction %s', (_what, after, place) => {
    expect(followSelection({ rungIdx: 0, elIdx: 2, element: A }, after)).toEqual({ ...place, element: A });
  });

  it('a nested instruction keeps the index of its enclosing branch', () => {
    const moved = program(rung('r0', or1, a, A), rung('r1'));
    expect(followSelection({ rungIdx: 0, elIdx: 1, element: nested }, moved)).toEqual({ rungIdx: 0, elIdx: 0, element: nested });
  });

  it('is cleared when the program no longer holds the record, even an equal one', () => {
    const replaced = program(rung('r0', a, or1, coil('A')), rung('r1'));
    expect(followSelection({ rungIdx: 0, elIdx: 2, element: A }, replaced)).toBeUndefined();
    expect(followSelection({ rungIdx: 0, elIdx: 2, element: A }, program())).toBeUndefined();
  });

  it('finds a replaced version of its instruction by id, when exactly one record carries it', () => {
    const named: LadderElement = { type: 'timer', timerType: 'TON', id: 't-1', address: 'T4:0', preset: 1000 };
    const earlier: LadderElement = { ...named, preset: 500 };
    const selected = { rungIdx: 0, elIdx: 1, element: named };
    expect(followSelection(selected, program(rung('r0', a, earlier)))).toEqual({ ...selected, element: earlier });
    const inBranch: LadderElement = { type: 'branch', id: 'or-2', logic: 'OR', paths: [[earlier]] };
    expect(followSelection(selected, program(rung('r0', a), rung('r1', inBranch)))).toEqual({ rungIdx: 1, elIdx: 0, element: earlier });
    expect(followSelection(selected, program(rung('r0', earlier, { ...earlier })))).toBeUndefined();
    expect(followSelection(selected, program(rung('r0', a, { ...earlier, id: 't-2' })))).toBeUndefined();
  });

  it('after an undo or redo, takes the version of the instruction now at its place', () => {
    const earlier = coil('A');
    const step = (after: LadderProgram) => selectionAfterHistoryStep({ rungIdx: 0, elIdx: 2, element: A }, after);
    expect(step(program(rung('r0', a, or1, A)))).toEqual({ rungIdx: 0, elIdx: 2, element: A });
    expect(step(program(rung('r0', a, or1, earlier)))).toEqual({ rungIdx: 0, elIdx: 2, element: earlier });
    expect(step(program(rung('r0', a, or1, contact('A'))))).toBeUndefined();
    expect(step(program(rung('r0', a, or1)))).toBeUndefined();
  });

  it('a tool click adds to the selected rung, else to the first', () => {
    expect(toolTargetRung(undefined)).toBe(0);
    expect(toolTargetRung({ rungIdx: 2, elIdx: 0, element: a })).toBe(2);
  });
});
