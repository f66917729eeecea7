import type { BranchPlacementCommands, RungSide } from '../../core_facade/branch_placement';
import type { EditingCommands } from '../../core_facade/core';
import type { LadderProgram } from '../../core_facade/records';
import { branchPaths, isBranch, isList } from '../../diagram/element_kind';
import type { Selection } from '../selection';

/** Which key moved the selected instruction: along its rung, or into or out of a branch. */
export type InstructionMoveKey = 'along' | 'branch';

/** The editing command that a move key stands for, with its arguments. */
export type InstructionMove =
  | { readonly command: 'moveElement'; readonly rungIdx: number; readonly from: number; readonly to: number }
  | { readonly command: 'stepInPath' | 'placeInBranch' | 'takeOutOfBranch'; readonly side: RungSide };

/** Whether the selected instruction stands directly in a path of its top-level branch. */
function inBranchPath(selection: Selection, program: LadderProgram): boolean {
  const top = program.rungs[selection.rungIdx]?.series[selection.elIdx];
  if (top === undefined || !isBranch(top)) return false;
  return branchPaths(top).some((path) => isList(path) && path.includes(selection.element));
}

/**
 * What a move key does with the selected instruction. Along the rung (Alt+← and Alt+→): a
 * top-level instruction swaps places with its neighbour, one in a branch path steps along its
 * path. Into a branch (Alt+Shift+← and Alt+Shift+→): a top-level instruction joins the branch
 * beside it, one in a branch path leaves it to stand beside the branch. Nothing at the end of a
 * rung or path, nor beside no branch, nor for an instruction deeper inside nested branches.
 */
export function instructionMove(
  selection: Selection,
  program: LadderProgram,
  key: InstructionMoveKey,
  side: RungSide,
): InstructionMove | undefined {
  const series = program.rungs[selection.rungIdx]?.series;
  if (series === undefined) return undefined;
  const topLevel = series[selection.elIdx] === selection.element;
  if (!topLevel) {
    if (!inBranchPath(selection, program)) return undefined;
    return { command: key === 'along' ? 'stepInPath' : 'takeOutOfBranch', side };
  }
  const neighbour = selection.elIdx + (side === 'left' ? -1 : 1);
  if (neighbour < 0 || neighbour >= series.length) return undefined;
  if (key === 'along')
    return { command: 'moveElement', rungIdx: selection.rungIdx, from: selection.elIdx, to: neighbour };
  return isBranch(series[neighbour]!) ? { command: 'placeInBranch', side } : undefined;
}

/** The commands a move key runs: the core's Move Element and its branch placement. */
interface MoveCommands {
  readonly commands: Pick<EditingCommands, 'moveElement'>;
  readonly branches: BranchPlacementCommands;
}

/** The move keys as the frame's edit key actions. */
export type InstructionMoveAction = 'moveLeft' | 'moveRight' | 'branchLeft' | 'branchRight';

/** Runs what a move key stands for; false when it has nowhere to go (the key keeps its default). */
export function applyInstructionMove(
  engine: MoveCommands,
  selection: Selection,
  program: LadderProgram,
  action: InstructionMoveAction,
): boolean {
  const key: InstructionMoveKey = action === 'moveLeft' || action === 'moveRight' ? 'along' : 'branch';
  const side: RungSide = action === 'moveLeft' || action === 'branchLeft' ? 'left' : 'right';
  const move = instructionMove(selection, program, key, side);
  if (move === undefined) return false;
  if (move.command === 'moveElement')
    return engine.commands.moveElement(move.rungIdx, move.from, move.rungIdx, move.to);
  return engine.branches[move.command](selection, move.side);
}
