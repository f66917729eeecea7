import { describe, expect, test } from 'vitest';
import type { LadderElement, LadderProgram } from '../core_facade/records';
import { branch, no, programOf, rungOf } from '../testing/ladder_records';
import { followRungSelection, neighbourSelection } from './rung_selection';

const a = no('a'),
  b = no('b'),
  c = no('c');
const r0 = rungOf([a, b], 'r0'),
  r1 = rungOf([], 'r1'),
  r2 = rungOf([c], 'r2');
const program = programOf([r0, r1, r2]);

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
    expect(neighbourSelection({ rungIdx, elIdx, element }, program, direction)?.element).toBe(
      expected === undefined ? undefined : { a, b, c }[expected],
    );
  });

  test('left and right go through the paths of a branch in drawing order', () => {
    // x, then the branch, its first path (p, q), its second path (r, and a nested branch with
    // the instruction it holds), then y.
    const [x, p, q, r, deep, y] = ['x', 'p', 'q', 'r', 'deep', 'y'].map(no) as [LadderElement, ...LadderElement[]];
    const nested = branch('AND', [deep!]);
    const or = branch('OR', [p!, q!], [r!, nested]);
    const rung: LadderProgram = programOf([rungOf([x, or, y!])]);
    const order = [x, or, p, q, r, nested, deep, y];
    const elIdxOf = [0, 1, 1, 1, 1, 1, 1, 2];
    const walk = (direction: 'left' | 'right', from: number): LadderElement[] => {
      const seen: LadderElement[] = [];
      let at: ReturnType<typeof neighbourSelection> = { rungIdx: 0, elIdx: elIdxOf[from]!, element: order[from]! };
      while ((at = neighbourSelection(at, rung, direction)) !== undefined) seen.push(at.element);
      return seen;
    };
    expect(walk('right', 0)).toEqual(order.slice(1));
    expect(walk('left', 7)).toEqual(order.slice(0, 7).reverse());
    // Down from an instruction in a path goes by its branch's index.
    const two: LadderProgram = programOf([rungOf([x, or, y!]), rungOf([a, b, c])]);
    expect(neighbourSelection({ rungIdx: 0, elIdx: 1, element: q! }, two, 'down')?.element).toBe(b);
  });

  test('up and down keep the index, or take the last instruction of a shorter rung', () => {
    const tall: LadderProgram = { ...program, rungs: [r0, r2] };
    expect(neighbourSelection({ rungIdx: 0, elIdx: 1, element: b }, tall, 'down')).toEqual({
      rungIdx: 1,
      elIdx: 0,
      element: c,
    });
    expect(neighbourSelection({ rungIdx: 1, elIdx: 0, element: c }, tall, 'up')).toEqual({
      rungIdx: 0,
      elIdx: 0,
      element: a,
    });
  });
});

describe('followRungSelection', () => {
  test('the very rung is found at its new place, or the selection goes', () => {
    const selected = { rungIdx: 0, rung: r0 };
    expect(followRungSelection(selected, { ...program, rungs: [r1, r0] })).toEqual({ rungIdx: 1, rung: r0 });
    expect(followRungSelection(selected, { ...program, rungs: [rungOf([a, b], 'r0')] })).toBeUndefined();
  });
});
