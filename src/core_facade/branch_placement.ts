import type { RawBranchPlacementFunctions, RawEngineSession } from 'rungwerk-core-module';
import type { LadderElement } from './records';

/** Which neighbour an instruction moves towards, as the rung is drawn. */
export type RungSide = 'left' | 'right';

/** Where an instruction stands: rung, top-level index (inside a branch path, the branch's) and the record. */
interface ShownInstruction {
  readonly rungIdx: number;
  readonly elIdx: number;
  readonly element: LadderElement;
}

/**
 * Moving the shown instruction without dragging: into the branch beside it, out of its branch
 * path, along its path. Each change is one step of the edit history and reloads the program;
 * false (nothing reloaded) when the step has nowhere to go.
 */
export interface BranchPlacementCommands {
  /** A top-level instruction joins the branch beside it: its first empty path, else a new path. */
  placeInBranch(place: ShownInstruction, side: RungSide): boolean;
  /** An instruction in a path of a top-level branch leaves it, to stand before or after the branch. */
  takeOutOfBranch(place: ShownInstruction, side: RungSide): boolean;
  /** An instruction in a path of a top-level branch swaps places with its neighbour in the path. */
  stepInPath(place: ShownInstruction, side: RungSide): boolean;
}

export function branchPlacementCommands(
  raw: RawBranchPlacementFunctions,
  session: RawEngineSession,
  numberOf: (element: LadderElement) => number | undefined,
): BranchPlacementCommands {
  const call =
    (step: (session: RawEngineSession, rung: number, element: number, shown: number, side: number) => boolean) =>
    (place: ShownInstruction, side: RungSide) =>
      step(session, place.rungIdx, place.elIdx, numberOf(place.element) ?? 0, side === 'left' ? -1 : 1);
  return {
    placeInBranch: call((...args) => raw.placeInBranch(...args)),
    takeOutOfBranch: call((...args) => raw.takeOutOfBranch(...args)),
    stepInPath: call((...args) => raw.stepInPath(...args)),
  };
}
