import type { DataValue, BranchElement, LadderElement, Rung, Series } from '../../core_facade/records';
import type { EngineState } from '../../core_facade/engine_state';
import { branchPaths, isBranch, isCoil, isContact, rungSeries } from '../element_kind';

// The diagram works power flow out for itself from the input and output tables. It does not
// read the engine's rung results: only contacts and branches interrupt a displayed path, and
// no wire shows power while the engine is stopped.

/** The part of the engine state that the power-flow display reads. */
export type PowerFlowState = Pick<EngineState, 'running' | 'inputs' | 'outputs'>;

/** A value is on when it is true or a number other than 0 (not a number counts as off). */
export function valueIsOn(value: DataValue | undefined): boolean {
  if (typeof value === 'number') return value !== 0 && !Number.isNaN(value);
  return value === true;
}

function inputIsOn(address: unknown, state: PowerFlowState): boolean {
  return typeof address === 'string' && valueIsOn(state.inputs.get(address)?.value);
}

function outputIsOn(address: unknown, state: PowerFlowState): boolean {
  return typeof address === 'string' && valueIsOn(state.outputs.get(address)?.value);
}

/**
 * Whether an element lets power through by its own input. Non-contacts pass. Edge tests and
 * conditions are not shown: the contact follows its input's value for as long as it holds.
 */
export function contactPasses(element: LadderElement, state: PowerFlowState): boolean {
  if (!isContact(element)) return true;
  const on = inputIsOn(element.address, state);
  return element.contactType === 'NO' ? on : !on;
}

/** Whether a whole series conducts; the first blocking contact or branch ends the test. */
export function seriesPasses(series: Series, state: PowerFlowState): boolean {
  if (!state.running) return false;
  for (const element of series) {
    if (isContact(element) && !contactPasses(element, state)) return false;
    if (isBranch(element) && !branchPasses(element, state)) return false;
  }
  return true;
}

/** "OR" conducts when some path does, every other logic when all paths do. */
export function branchPasses(branch: BranchElement, state: PowerFlowState): boolean {
  if (!state.running) return false;
  const paths = branchPaths(branch);
  if (branch.logic === 'OR') return paths.some((path) => seriesPasses(path, state));
  return paths.every((path) => seriesPasses(path, state));
}

/** Whether the wire leaving top-level element k of the rung carries power. */
export function segmentEnergized(rung: Rung, k: number, state: PowerFlowState): boolean {
  if (!state.running) return false;
  const series = rungSeries(rung);
  for (let j = 0; j <= k && j < series.length; j++) {
    const element = series[j]!;
    if (isContact(element) && !contactPasses(element, state)) return false;
    if (isBranch(element) && !branchPasses(element, state)) return false;
  }
  return true;
}

/** The power-flow flags that a symbol is drawn with. */
export interface SymbolFlags {
  /** The instruction conducts; only contacts get it. */
  readonly isActive: boolean;
  /** The instruction's output is on; only coils get it. */
  readonly isEnergized: boolean;
  readonly isRunning: boolean;
}

/**
 * A contact shows its own state and a coil its output whether or not the engine runs, so a
 * stopped diagram still shows which normally-closed contacts conduct and which outputs held on.
 */
export function symbolFlags(element: LadderElement, state: PowerFlowState): SymbolFlags {
  const isRunning = state.running;
  if (isContact(element)) return { isActive: contactPasses(element, state), isEnergized: false, isRunning };
  if (isCoil(element)) {
    return { isActive: false, isEnergized: outputIsOn(element.address, state), isRunning };
  }
  return { isActive: false, isEnergized: false, isRunning };
}
