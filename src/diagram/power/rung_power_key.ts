import type { Rung, Series } from '../../core_facade/records';
import { branchPaths, isBranch, isCoil, isContact, rungSeries } from '../element_kind';
import { valueIsOn, type PowerFlowState } from './power_flow';

/** The table entries whose on/off value a rung's power-flow display depends on. */
interface RungReads {
  /** Addresses read in `inputs`: every contact of the rung, nested ones included. */
  readonly inputs: readonly string[];
  /** Addresses read in `outputs`: every coil of the rung, nested ones included. */
  readonly outputs: readonly string[];
}

function collectReads(series: Series, inputs: string[], outputs: string[]): void {
  for (const element of series) {
    if (isContact(element) && typeof element.address === 'string') inputs.push(element.address);
    else if (isCoil(element) && typeof element.address === 'string') outputs.push(element.address);
    else if (isBranch(element)) for (const path of branchPaths(element)) collectReads(path, inputs, outputs);
  }
}

// Rung records are immutable and shared between program values, so what a rung reads is worked
// out once per record and forgotten with it.
const readsByRung = new WeakMap<Rung, RungReads>();

function rungReads(rung: Rung): RungReads {
  let reads = readsByRung.get(rung);
  if (reads === undefined) {
    const inputs: string[] = [];
    const outputs: string[] = [];
    collectReads(rungSeries(rung), inputs, outputs);
    reads = { inputs, outputs };
    readsByRung.set(rung, reads);
  }
  return reads;
}

/**
 * Folds everything that the power-flow display of one rung reads from the engine state (the run
 * flag, and the on/off value of each contact's input and each coil's output) into a short string.
 * Equal keys mean an equal drawing of that rung, so a scan that changes nothing the rung shows
 * leaves it alone.
 */
export function rungPowerKey(rung: Rung, state: PowerFlowState): string {
  const { inputs, outputs } = rungReads(rung);
  let key = state.running ? 'R' : 'S';
  for (const address of inputs) key += valueIsOn(state.inputs.get(address)?.value) ? '1' : '0';
  for (const address of outputs) key += valueIsOn(state.outputs.get(address)?.value) ? '1' : '0';
  return key;
}
