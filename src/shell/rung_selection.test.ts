import { describe, expect, test } from 'vitest';
import type { LadderElement, LadderProgram, Rung } from '../core/records';
import { followRungSelection, neighbourSelection } from './rung_selection';

const contact = (address: string): LadderElement => ({ type: 'contact', contactType: 'NO', address });
const a = contact('a'), b = contact('b'), c = contact('c');
const rung = (id: string, series: LadderElement[]): Rung => ({ id, enabled: true, series });
const r0 = rung('r0', [a, b]), r1 = rung('r1', []), r2 = rung('r2', [c]);
const program: LadderProgram = { name: 'p', cycleTime: 100, rungs: [r0, r1, r2] };

describe('neighbourSelection', () => {
  const cases: ReadonlyArray<[string, number, number, 'left' | 'right' | 'up' | 'down', string | undefined]> = [
    ['right along the rung', 0, 0, 'right', 'b'],
    ['left along the rung', 0, 1, 'left', 'a'],
    ['nothing past the end', 0, 1, 'right', undefined],
    ['nothing before the start', 0, 0, 'left', undefined],
    ['down onto a rung without instructions: nothing', 0, 1, 'down', undefined],
    ['up onto a rung without instructions: nothing', 2, 0, 'up', undefined],
    ['nothing above the first rung', 0, 0, 'up', undefined],
  ];
  test.each(cases)('%s', (_what, rungIdx, elIdx, direction, expected) => {
    const element = program.rungs[rungIdx]!.series[elIdx]!;
    expect(neighbourSelection({ rungIdx, elIdx, element }, program, direction)?.element).toBe(expected === undefined ? undefined : { a, b, c }[expected]);
  });

  test('up and down keep the index, or take the last instruction of a shorter rung', () => {
    const tall: LadderProgram = { ...program, rungs: [r0, r2] };
    expect(neighbourSelection({ rungIdx: 0, elIdx: 1, element: b }, tall, 'down')).toEqual({ rungIdx: 1, elIdx: 0, element: c });
    expect(neighbourSelection({ rungIdx: 1, elIdx: 0, element: c }, tall, 'up')).toEqual({ rungIdx: 0, elIdx: 0, element: a });
  });
});

describe('followRungSelection', () => {
  test('the very rung is found at its new place, or the selection goes', () => {
    const selected = { rungIdx: 0, rung: r0 };
    expect(followRungSelection(selected, { ...program, rungs: [r1, r0] })).toEqual({ rungIdx: 1, rung: r0 });
    expect(followRungSelection(selected, { ...program, rungs: [rung('r0', [a, b])] })).toBeUndefined();
  });
});
