import type { Rung, Series } from '../../core_facade/records';
import { branchPaths, isBranch, isCoil, rungSeries } from '../element_kind';
import { valueIsOn, type PowerFlowState } from './power_flow';

/** The table entries whose on/off value a rung's power-flow display depends on. */
interface RungReads {
  /**
   * Addresses read in `inputs`: every address the rung draws (contacts, coils, one-shots),
   * nested ones included, since each shows the input marker while its input is set.
   */
  readonly inputs: readonly string[];
  /** Addresses read in `outputs`: every coil of the rung, nested ones included. */
  readonly outputs: readonly string[];
}

function collectReads(series: Series, inputs: string[], outputs: string[]): void {
  for (const element of series) {
    if (isBranch(element)) {
      for (const path of branchPaths(element)) collectReads(path, inputs, outputs);
      continue;
    }
    const address = 'address' in element ? element.address : undefined;
    if (typeof address !== 'string') continue;
    inputs.push(address);
    if (isCoil(element)) outputs.push(address);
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
