import { describe, expect, test } from 'vitest';
import type { RungSide } from '../../core_facade/branch_placement';
import type { LadderElement } from '../../core_facade/records';
import { branch, coil, nc, no, programOf, rungOf } from '../../testing/ladder_records';
import type { Selection } from '../selection';
import { instructionMove, type InstructionMove, type InstructionMoveKey } from './instruction_moves';

// Rung 1: start, OR branch [[x], [y]], stop, coil; inside the branch's first path a nested
// branch holds "deep".
const deep = no('deep');
const x = no('x');
const y = no('y');
const nested = branch('AND', [deep]);
const or = branch('OR', [x, nested], [y]);
const start = no('start');
const stop = nc('stop');
const out = coil('out');
const program = programOf([rungOf([start, or, stop, out])]);

const at = (elIdx: number, element: LadderElement): Selection => ({ rungIdx: 0, elIdx, element });

describe('what the move keys do with the selected instruction', () => {
  test.each<[string, Selection, InstructionMoveKey, RungSide, InstructionMove | undefined]>([
    [
      'along: a top-level one to the right',
      at(0, start),
      'along',
      'right',
      { command: 'moveElement', rungIdx: 0, from: 0, to: 1 },
    ],
    ['along: to the left', at(3, out), 'along', 'left', { command: 'moveElement', rungIdx: 0, from: 3, to: 2 }],
    ['along: nothing before the first', at(0, start), 'along', 'left', undefined],
    ['along: nothing after the last', at(3, out), 'along', 'right', undefined],
    ['along: in a path it steps along the path', at(1, x), 'along', 'right', { command: 'stepInPath', side: 'right' }],
    [
      'branch: into the branch on the right',
      at(0, start),
      'branch',
      'right',
      { command: 'placeInBranch', side: 'right' },
    ],
    ['branch: into the branch on the left', at(2, stop), 'branch', 'left', { command: 'placeInBranch', side: 'left' }],
    ['branch: no branch beside it', at(2, stop), 'branch', 'right', undefined],
    ['branch: out of its path', at(1, y), 'branch', 'left', { command: 'takeOutOfBranch', side: 'left' }],
    ['a nested branch deeper in: nothing', at(1, deep), 'branch', 'left', undefined],
    ['a place that no longer holds it: nothing', at(2, start), 'along', 'left', undefined],
  ])('%s', (_, selection, key, side, move) => {
    expect(instructionMove(selection, program, key, side)).toEqual(move);
  });
});
