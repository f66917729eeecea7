import { describe, expect, it } from 'vitest';
import type { LadderElement, LadderProgram, Rung } from '../core/records';
import { followSelection, toolTargetRung } from './selection';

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

  it('a tool click adds to the selected rung, else to the first', () => {
    expect(toolTargetRung(undefined)).toBe(0);
    expect(toolTargetRung({ rungIdx: 2, elIdx: 0, element: a })).toBe(2);
  });
});
