import type {
  BranchElement,
  CoilElement,
  CompareElement,
  ContactElement,
  CounterElement,
  GateElement,
  LadderElement,
  MathElement,
  MoveElement,
  NoOpElement,
  OneShotElement,
  ScaleElement,
  Rung,
  Series,
  TimerElement,
} from '../core_facade/records';

// Narrowing by `type`. The element union carries a catch-all for kinds this version does not
// know, so a plain `switch` on `type` cannot narrow; these guards do.

export const isContact = (e: LadderElement): e is ContactElement => e.type === 'contact';
export const isCoil = (e: LadderElement): e is CoilElement => e.type === 'coil';
export const isTimer = (e: LadderElement): e is TimerElement => e.type === 'timer';
export const isCounter = (e: LadderElement): e is CounterElement => e.type === 'counter';
export const isGate = (e: LadderElement): e is GateElement => e.type === 'gate';
export const isBranch = (e: LadderElement): e is BranchElement => e.type === 'branch';
export const isMath = (e: LadderElement): e is MathElement => e.type === 'math';
export const isOneShot = (e: LadderElement): e is OneShotElement => e.type === 'oneshot';
export const isMove = (e: LadderElement): e is MoveElement => e.type === 'move';
export const isScale = (e: LadderElement): e is ScaleElement => e.type === 'scale';
export const isCompare = (e: LadderElement): e is CompareElement => e.type === 'compare';
export const isNoOp = (e: LadderElement): e is NoOpElement => e.type === 'noop';

/**
 * The paths of a branch. A stored program may bring a branch without a `paths` list; it is
 * drawn as a branch with no paths rather than failing the whole drawing.
 */
export function branchPaths(branch: BranchElement): readonly Series[] {
  return isList(branch.paths) ? branch.paths : [];
}

/** A rung's top-level series; a stored rung without one is drawn as an empty rung. */
export function rungSeries(rung: Rung): Series {
  return isList(rung.series) ? rung.series : [];
}

/** Whether a list that the types promise is there: a stored program may bring something else. */
export function isList<T>(value: readonly T[]): value is readonly T[] {
  return Array.isArray(value);
}
