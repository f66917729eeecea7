import type { EngineState } from '../core/engine_state';
import type { DataValue, LadderElement, LadderProgram, Rung, Series } from '../core/records';

// Hand-written records and engine states for the diagram's tests, e2e harness and benchmark.

const contact = (contactType: string, address: string): LadderElement => ({ type: 'contact', contactType, address });
const coil = (address: string): LadderElement => ({ type: 'coil', coilType: 'OTE', address });

/** The demonstration program, exactly as the application loads it on start. */
export const branchDemo: LadderProgram = {
  name: 'Branch Demo',
  cycleTime: 100,
  rungs: [
    { id: 'rung-demo-1', enabled: true, series: [contact('NO', 'I:0/0'), coil('Q:0/0')] },
    {
      id: 'rung-demo-2',
      enabled: true,
      series: [
        contact('NO', 'I:0/1'),
        {
          type: 'branch',
          id: 'branch-or-1',
          logic: 'OR',
          paths: [
            [contact('NO', 'I:0/2'), coil('Q:0/1')],
            [contact('NC', 'I:0/3'), contact('NO', 'I:0/4'), coil('Q:0/2')],
            [contact('NO', 'I:0/5'), coil('Q:0/3')],
          ],
        },
      ],
    },
    {
      id: 'rung-demo-3',
      enabled: true,
      series: [
        {
          type: 'branch',
          id: 'branch-and-1',
          logic: 'AND',
          paths: [[contact('NO', 'I:0/6'), contact('NO', 'I:0/7')], [contact('NC', 'I:0/8')]],
        },
        coil('Q:0/4'),
      ],
    },
    {
      id: 'rung-demo-4',
      enabled: true,
      series: [
        contact('NO', 'I:0/9'),
        {
          type: 'branch',
          id: 'branch-or-2',
          logic: 'OR',
          paths: [
            [contact('NO', 'I:1/0'), { type: 'timer', timerType: 'TON', instanceId: 'T4:0', preset: 500, accumulated: 0 }],
            [contact('NC', 'I:1/1'), { type: 'counter', counterType: 'CTU', instanceId: 'C4:0', preset: 10, current: 0 }],
          ],
        },
        coil('Q:0/5'),
      ],
    },
  ],
};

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
export const runningDemoState = engineState({
  running: true,
  cycle: 42,
  inputs: { 'I:0/0': true, 'I:0/1': true, 'I:0/2': true, 'I:0/6': true, 'I:0/9': true },
  outputs: { 'Q:0/0': true, 'Q:0/4': false, 'Q:0/5': true },
});

/** A rung holding the given series. */
export function rungOf(series: Series, id = 'rung-test'): Rung {
  return { id, enabled: true, series };
}

/** A program of the given rungs. */
export function programOf(rungs: readonly Rung[]): LadderProgram {
  return { name: 'Test', cycleTime: 100, rungs };
}

/**
 * A large program for the benchmark: the four demonstration rungs repeated with their own
 * addresses, so that power changes in one rung leave the others alone.
 */
export function generatedProgram(rungCount: number): LadderProgram {
  const rungs: Rung[] = [];
  for (let i = 0; i < rungCount; i++) {
    const shape = i % 4;
    const a = (n: number) => `I:${i}/${n}`;
    const q = (n: number) => `Q:${i}/${n}`;
    let series: Series;
    if (shape === 0) series = [contact('NO', a(0)), contact('NC', a(1)), coil(q(0))];
    else if (shape === 1) {
      series = [
        contact('NO', a(0)),
        { type: 'branch', id: `b-${i}`, logic: 'OR', paths: [[contact('NO', a(1)), coil(q(1))], [contact('NC', a(2))]] },
        coil(q(0)),
      ];
    } else if (shape === 2) {
      series = [
        contact('NO', a(0)),
        { type: 'timer', timerType: 'TON', instanceId: `T-${i}`, preset: 1000, accumulated: 0 },
        coil(q(0)),
      ];
    } else {
      series = [
        { type: 'branch', id: `b-${i}`, logic: 'AND', paths: [[contact('NO', a(0))], [contact('NC', a(1))]] },
        { type: 'counter', counterType: 'CTU', instanceId: `C-${i}`, preset: 10, current: 0 },
        coil(q(0)),
      ];
    }
    rungs.push(rungOf(series, `rung-${i}`));
  }
  return programOf(rungs);
}
