// The program's tests, as the core holds and runs them: the typed side of the core's
// program-tests binding. Texts cross as JSON; the rules live in the core.
import type { RawEngineSession, RawCoreModule, RawProgramTestsSession } from 'rungwerk-core-module';
import type { DataValue } from './records';
import { traceFacade, type CoreTrace } from './trace';

/** What a step does; the key it has in the program's document. */
export type StepAction =
  | 'setInput'
  | 'setMemory'
  | 'expectOutput'
  | 'expectMemory'
  | 'expectTimerDone'
  | 'expectTimerAccumulated'
  | 'expectCounterCount'
  | 'expectCounterDone';

export const stepActions: readonly StepAction[] = [
  'setInput',
  'setMemory',
  'expectOutput',
  'expectMemory',
  'expectTimerDone',
  'expectTimerAccumulated',
  'expectCounterCount',
  'expectCounterDone',
];

/** One step: at `scan`, the action on `address` (a timer's or counter's instance id for those). */
export interface TestStep {
  readonly scan: number;
  readonly action: StepAction;
  readonly address: string;
  readonly value: DataValue;
}

export interface ProgramTest {
  readonly name: string;
  readonly steps: readonly TestStep[];
}

export interface TestMismatch {
  readonly scan: number;
  readonly action: StepAction;
  readonly address: string;
  readonly expected: string;
  readonly got: string;
  /** "scan 4: Q:0/0 expected true, got false" */
  readonly text: string;
}

export interface TestOutcome {
  readonly name: string;
  readonly verdict: 'passed' | 'failed' | 'invalid';
  readonly scans: number;
  readonly mismatch?: TestMismatch;
  /** Why an invalid test cannot run on its program. */
  readonly problem?: string;
}

export interface ProgramTests {
  /** The held program's tests. */
  list(): readonly ProgramTest[];
  /** Replaces the tests through the edit history; the reader's message when refused. */
  replace(action: string, tests: readonly ProgramTest[]): string | undefined;
  /** Starts recording from a fresh load of the held program. */
  startRecording(): void;
  isRecording(): boolean;
  /**
   * Expectations of the current values of `addresses`; when none are given, of the trace's signals
   * where the trace has any but inputs, else of every output.
   */
  expectNow(addresses?: readonly string[]): void;
  /** The steps recorded so far. */
  recordedSteps(): readonly TestStep[];
  /** Scans run since the recording started. */
  recordedScans(): number;
  /** Keeps the recording as a test of this name; why not, when it is not kept. */
  stopRecording(name: string): string | undefined;
  cancelRecording(): void;
  /** Runs every test from a fresh load, leaving the program on screen as it is. */
  runAll(): readonly TestOutcome[];
  /** Whether the trace has signals to record a test's run with. */
  canTrace(): boolean;
  /**
   * Runs the named test again recording the trace's signals (and the point of its first mismatch)
   * after every scan, and shows that run on the trace's chart. Its outcome; nothing when the
   * trace has no signals or the program no such test.
   */
  traceTest(name: string): TestOutcome | undefined;
}

/** What the engine's simulation calls tell the recorder. */
export interface RecordingNotes {
  noteInput(address: string): void;
  noteMemory(address: string): void;
  dispose(): void;
}

type RawStep = { readonly scan: number; readonly value: DataValue } & Partial<Record<StepAction, string>>;

function stepOf(raw: RawStep): TestStep {
  const action = stepActions.find((key) => typeof raw[key] === 'string') ?? 'expectOutput';
  return { scan: raw.scan, action, address: raw[action] ?? '', value: raw.value };
}

const rawStep = (step: TestStep) => ({ scan: step.scan, [step.action]: step.address, value: step.value });

function testsOf(text: string): ProgramTest[] {
  const raw = JSON.parse(text) as { name: string; steps: RawStep[] }[];
  return raw.map((test) => ({ name: test.name, steps: test.steps.map(stepOf) }));
}

/** The recorded run of the last traced test, as a trace that is only read. */
function testRunTrace(raw: RawCoreModule, tests: RawProgramTestsSession): CoreTrace {
  const info = raw.testTraceInfo(tests);
  return traceFacade(
    {
      info: () => raw.testTraceInfo(tests),
      signals: () => raw.testTraceSignals(tests),
      add: () => 4,
      remove: () => false,
      move: () => false,
      clear: () => undefined,
      window: (from, count, step) => raw.testTraceWindow(tests, from, count, step),
    },
    info[2] ?? 0,
  );
}

export function programTestsFacade(
  raw: RawCoreModule,
  session: RawEngineSession,
  liveTrace: CoreTrace,
): ProgramTests & RecordingNotes {
  const tests: RawProgramTestsSession = new raw.ProgramTestsSession(session);
  return {
    list: () => testsOf(tests.testsText()),
    replace(action, list) {
      const text = JSON.stringify(list.map((test) => ({ name: test.name, steps: test.steps.map(rawStep) })));
      const error = tests.setTests(action, text);
      return error === '' ? undefined : error;
    },
    startRecording() {
      // A recording starts the program afresh: the chart goes back to the live trace.
      liveTrace.showRun(undefined);
      tests.startRecording();
    },
    isRecording: () => tests.isRecording(),
    expectNow(addresses = []) {
      tests.expectNow(JSON.stringify(addresses));
    },
    recordedSteps: () => (JSON.parse(tests.recordedStepsText()) as RawStep[]).map(stepOf),
    recordedScans: () => tests.recordedScans(),
    stopRecording(name) {
      const error = tests.stopRecording(name);
      return error === '' ? undefined : error;
    },
    cancelRecording: () => tests.cancelRecording(),
    runAll: () => JSON.parse(tests.runTests()) as TestOutcome[],
    canTrace: () => liveTrace.hasSignals(),
    traceTest(name) {
      if (!liveTrace.hasSignals()) return undefined;
      const text = tests.traceTest(name);
      if (text === '') return undefined;
      const outcome = JSON.parse(text) as TestOutcome;
      liveTrace.showRun({ name, outcome, trace: testRunTrace(raw, tests) });
      return outcome;
    },
    noteInput: (address) => tests.noteInput(address),
    noteMemory: (address) => tests.noteMemory(address),
    dispose: () => tests.delete(),
  };
}
