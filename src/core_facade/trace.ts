import type { RawCoreModule, RawEngineSession } from 'rungwerk-core-module';
import type { TestOutcome } from './program_tests';

/** Where a traced value comes from, numbered as the core numbers them. */
export type TraceSource =
  'input' | 'output' | 'memory' | 'timerAccumulated' | 'timerDone' | 'counterCount' | 'counterDone';

const sourceNumbers: readonly TraceSource[] = [
  'input',
  'output',
  'memory',
  'timerAccumulated',
  'timerDone',
  'counterCount',
  'counterDone',
];

/** A chosen signal: its source and its address (or a timer's or counter's instance id). */
export interface TraceSignal {
  readonly source: TraceSource;
  readonly key: string;
}

/** What the trace holds now. */
export interface TraceInfo {
  /** Scans held, at most `capacity`. */
  readonly size: number;
  /** The scan number of the oldest held scan (meaningless while `size` is 0). */
  readonly firstScan: number;
  readonly capacity: number;
  readonly maxSignals: number;
  /** Changes whenever the signals change or the trace is emptied. */
  readonly revision: number;
  readonly signals: readonly TraceSignal[];
  /** Per signal: whether its latest value was a boolean. */
  readonly booleans: readonly boolean[];
}

/**
 * Buckets of held scans per signal: `low(signal, bucket)` and `high(...)` are the least and
 * greatest value in the bucket (NaN when none is present). With a step of 1 they are equal,
 * the value at that scan. A view into the core: read it before the next call into the core.
 */
export interface TraceWindow {
  readonly from: number;
  readonly step: number;
  readonly buckets: number;
  readonly values: Float64Array;
}

export type TraceAddResult = 'added' | 'alreadyTraced' | 'full' | 'noKey';

/** The trace of chosen signals the core records after every scan. */
export interface CoreTrace {
  /** Whether any signal is chosen; asks the core nothing, so an unused trace costs no call. */
  hasSignals(): boolean;
  info(): TraceInfo;
  add(signal: TraceSignal): TraceAddResult;
  remove(index: number): void;
  /** Moves the signal at `from` so that it stands at `to`. */
  move(from: number, to: number): void;
  /** Empties the recorded scans; the signals stay. */
  clear(): void;
  window(from: number, count: number, step: number): TraceWindow;
  /** Runs after every change of the signals or the recorded scans made through this facade. */
  subscribe(listener: () => void): () => void;
  /** The test run the chart shows in place of this trace, if one is shown (see `ProgramTests.traceTest`). */
  shownRun(): ShownTestRun | undefined;
  /** Shows a test's run in place of this trace; undefined goes back to this trace. */
  showRun(run: ShownTestRun | undefined): void;
}

/** A test's run recorded with the trace's signals, to look at on the chart: read only. */
export interface ShownTestRun {
  readonly name: string;
  readonly outcome: TestOutcome;
  /** The run's scans, numbered as the test numbers them (held scan 1 is the test's scan 1). */
  readonly trace: CoreTrace;
}

/** The core's reads and edits of one trace, whichever trace it is. */
export interface RawTraceFunctions {
  info(): Float64Array;
  signals(): [number, string][];
  /** 0 added, 1 already traced, 2 no room, 3 no key, 4 no such source. */
  add(source: number, key: string): number;
  remove(index: number): boolean;
  move(from: number, to: number): boolean;
  clear(): void;
  window(from: number, count: number, step: number): Float64Array;
}

/** The value of `signal` in bucket `bucket` of a window: [low, high]. */
export function bucketOf(window: TraceWindow, signal: number, bucket: number): [number, number] {
  const at = 1 + (signal * window.buckets + bucket) * 2;
  return [window.values[at]!, window.values[at + 1]!];
}

const addResults: readonly TraceAddResult[] = ['added', 'alreadyTraced', 'full', 'noKey'];

export function createCoreTrace(raw: RawCoreModule, session: RawEngineSession): CoreTrace {
  return traceFacade({
    info: () => raw.traceInfo(session),
    signals: () => raw.traceSignals(session),
    add: (source, key) => raw.traceAdd(session, source, key),
    remove: (index) => raw.traceRemove(session, index),
    move: (from, to) => raw.traceMove(session, from, to),
    clear: () => raw.traceClear(session),
    window: (from, count, step) => raw.traceWindow(session, from, count, step),
  });
}

/**
 * A facade over one trace of the core. `signalCount`: the signals the trace starts with (only
 * this facade changes them afterwards, so it knows their number without asking).
 */
export function traceFacade(rawTrace: RawTraceFunctions, signalCount = 0): CoreTrace {
  const listeners = new Set<() => void>();
  const changed = () => {
    for (const listener of listeners) listener();
  };
  let signals: readonly TraceSignal[] = [];
  let signalsRevision = -1;
  let shown: ShownTestRun | undefined;
  return {
    hasSignals: () => signalCount > 0,
    info() {
      const view = rawTrace.info();
      const count = view[2]!;
      const revision = view[4]!;
      if (revision !== signalsRevision) {
        signals = rawTrace
          .signals()
          .map(([source, key]) => Object.freeze({ source: sourceNumbers[source] ?? 'input', key }));
        signalsRevision = revision;
      }
      const booleans: boolean[] = [];
      for (let index = 0; index < count; index += 1) booleans.push(view[6 + index] === 1);
      return {
        size: view[0]!,
        firstScan: view[1]!,
        capacity: view[3]!,
        revision,
        maxSignals: view[5]!,
        signals,
        booleans,
      };
    },
    add(signal) {
      const result = rawTrace.add(sourceNumbers.indexOf(signal.source), signal.key);
      if (result === 0) {
        signalCount += 1;
        changed();
      }
      return addResults[result] ?? 'noKey';
    },
    remove(index) {
      if (rawTrace.remove(index)) {
        signalCount -= 1;
        changed();
      }
    },
    move(from, to) {
      if (rawTrace.move(from, to)) changed();
    },
    clear() {
      rawTrace.clear();
      changed();
    },
    window(from, count, step) {
      const values = rawTrace.window(from, count, step);
      return { from, step, buckets: values[0] ?? 0, values };
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    shownRun: () => shown,
    showRun(run) {
      shown = run;
      changed();
    },
  };
}
