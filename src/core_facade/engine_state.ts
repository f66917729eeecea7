import type { DataValue } from './records';

// The engine's state as the page reads it after each notification.

export interface InputPoint {
  readonly address: string;
  readonly value: DataValue;
  readonly rawValue?: number;
}

export interface OutputPoint {
  readonly address: string;
  readonly value: DataValue;
  readonly lastUpdated: number;
}

export interface MemoryCell {
  readonly address: string;
  readonly value: DataValue;
}

/** A copy of the timer element that created it, with the running elapsed (or remaining) time. */
export interface TimerState {
  readonly accumulated: number;
  readonly [field: string]: unknown;
}

/** A copy of the counter element that created it, with the running count and its flags. */
export interface CounterState {
  readonly current: number;
  readonly ov?: boolean;
  readonly und?: boolean;
  readonly [field: string]: unknown;
}

export interface EngineState {
  readonly cycle: number;
  readonly running: boolean;
  readonly inputs: ReadonlyMap<string, InputPoint>;
  readonly outputs: ReadonlyMap<string, OutputPoint>;
  readonly memory: ReadonlyMap<string, MemoryCell>;
  readonly timers: ReadonlyMap<string, TimerState>;
  readonly counters: ReadonlyMap<string, CounterState>;
  readonly previousInputs: ReadonlyMap<string, DataValue>;
}
