// The trace's raw functions on the core module (registered apart from the engine session's class).
// Only trace.ts and, for the trace of a test run, program_tests.ts talk to them.
declare module 'rungwerk-core-module' {
  interface RawCoreModule {
    /** [held scans, first held scan, signals, capacity, revision, maximum signals, booleans…]. */
    traceInfo(session: RawEngineSession): Float64Array;
    /** [source, key] of each signal, in the chart's order. */
    traceSignals(session: RawEngineSession): [number, string][];
    /** 0 added, 1 already traced, 2 no room, 3 no key, 4 no such source. */
    traceAdd(session: RawEngineSession, source: number, key: string): number;
    traceRemove(session: RawEngineSession, index: number): boolean;
    traceMove(session: RawEngineSession, from: number, to: number): boolean;
    traceClear(session: RawEngineSession): void;
    /** [buckets, then per signal `buckets` pairs (min, max)]; a view valid until the next call. */
    traceWindow(session: RawEngineSession, from: number, count: number, step: number): Float64Array;
    /** The same reads of the last test run traced by `RawProgramTestsSession.traceTest`. */
    testTraceInfo(tests: RawProgramTestsSession): Float64Array;
    testTraceSignals(tests: RawProgramTestsSession): [number, string][];
    testTraceWindow(tests: RawProgramTestsSession, from: number, count: number, step: number): Float64Array;
  }
}
