import type { EngineState } from '../core_facade/engine_state';
import type { DataValue } from '../core_facade/records';

// Engine states made by hand, for tests and harness pages that draw a program without running it.

export interface StateSpec {
  readonly running?: boolean;
  readonly cycle?: number;
  readonly inputs?: Readonly<Record<string, DataValue>>;
  readonly outputs?: Readonly<Record<string, DataValue>>;
}

/** An engine state with the given table entries; everything else empty. */
export function engineState(given: StateSpec = {}): EngineState {
  const inputs = new Map(Object.entries(given.inputs ?? {}).map(([address, value]) => [address, { address, value }]));
  const outputs = new Map(
    Object.entries(given.outputs ?? {}).map(([address, value]) => [address, { address, value, lastUpdated: 0 }]),
  );
  return {
    cycle: given.cycle ?? 0,
    running: given.running ?? false,
    inputs,
    outputs,
    memory: new Map(),
    timers: new Map(),
    counters: new Map(),
    previousInputs: new Map(),
  };
}

/** A freshly loaded program: stopped, every table empty. */
export const stoppedState = engineState();

/**
 * "Branch Demo" after a few scans with some inputs set: rung 1 conducts, rung 2's first path
 * conducts, rung 3's AND branch blocks on its first path, rung 4 conducts through its counter path.
 */
export const runningDemo: StateSpec = {
  running: true,
  cycle: 42,
  inputs: { 'I:0/0': true, 'I:0/1': true, 'I:0/2': true, 'I:0/6': true, 'I:0/9': true },
  outputs: { 'Q:0/0': true, 'Q:0/4': false, 'Q:0/5': true },
};

/** The engine state of `runningDemo`. */
export const runningDemoState = engineState(runningDemo);
