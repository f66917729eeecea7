import createCoreModule, { type RawCoreModule, type RawEngineSession, type RawTableId } from 'rungwerk-core-module';
import coreWasmBase64 from 'rungwerk-core-wasm';
import { annotationCommands, type AnnotationCommands } from './annotations';
import { bytesFromBase64 } from './base64_bytes';
import { branchPlacementCommands, type BranchPlacementCommands } from './branch_placement';
import { DocumentReadings } from './document_readings';
import type { CounterState, EngineState, InputPoint, MemoryCell, OutputPoint, TimerState } from './engine_state';
import { LiveTable, type RowReader, type TableSource } from './live_table';
import { programTestsFacade, type ProgramTests } from './program_tests';
import { PublishedProgram } from './published_program';
import { plcopenExchangeOf, type PlcopenExchange } from './plcopen_exchange';
import type { DataValue, LadderElement, LadderProgram } from './records';
import { createCoreTrace, type CoreTrace } from './trace';

/** Ends a run: the engine's running flag goes false, observers hear of it, the timer stops. */
export type StopFunction = () => void;

/** The instruction the properties panel shows, where the selection places it. */
export interface InstructionPlace {
  readonly rungIdx: number;
  /** Top-level index; for an instruction inside a branch path, that of its top-level branch. */
  readonly elIdx: number;
  /** The record itself, as the program holds it. */
  readonly element: LadderElement;
}

/** The editing commands. Each builds a new program from the loaded one and reloads it. */
export interface EditingCommands {
  /** Appends an empty rung; without a program, loads the untitled program for the same clock reading. */
  addRung(now: number): void;
  loadUntitledProgram(now: number): void;
  /** False (and nothing reloaded) without a program or for a tool that makes no element. */
  addElement(toolId: string, rungIdx: number, now: number): boolean;
  /** False (and nothing reloaded) when the places name nothing. */
  moveElement(fromRungIdx: number, fromElIdx: number, toRungIdx: number, toIdx: number): boolean;
  /**
   * Puts `element` in place of the shown instruction and returns the record that now stands
   * there (equal to `element`); nothing (and nothing reloaded) when the place no longer holds
   * the shown instruction. Throws a `ProgramRejected` for an element the core cannot take.
   * Updates that carry the same `editGroup` (not 0) one after another are one step to undo.
   */
  updateElement(place: InstructionPlace, element: LadderElement, editGroup?: number): LadderElement | undefined;
  /** Removes the shown instruction; reloads the program unchanged when the place no longer holds it. */
  deleteElement(place: InstructionPlace): void;
  loadDemoProgram(): void;
  /**
   * Sets the program's scan settings; a member left out stays as it is. False (and nothing
   * reloaded) without a program, for a cycle time that is not a finite number above 0, or when
   * nothing would change.
   */
  setScanSettings(settings: ScanSettings): boolean;
  /** The rung commands; false (and nothing reloaded) when the index names no rung. */
  deleteRung(rungIdx: number): boolean;
  /** Moves the rung so that it stands at `toIdx`; false when that is where it stands. */
  moveRung(fromIdx: number, toIdx: number): boolean;
  /** A copy with fresh ids right below the rung. */
  duplicateRung(rungIdx: number, now: number): boolean;
  /** An empty rung that stands at `atIdx` afterwards (a rung's index: above it; one more: below). */
  insertRung(atIdx: number, now: number): boolean;
  /**
   * Pastes clipboard text: an instruction after the target instruction (at the end of a target
   * rung; of the first rung without a target), a rung after the target's rung (last without).
   * Returns why nothing was pasted, or undefined when it was.
   */
  paste(text: string, target: PasteTarget | undefined, now: number): string | undefined;
  /** Takes back the last change of the program, or does again the last one taken back. */
  undo(): boolean;
  redo(): boolean;
  /** The actions that undo and redo would take back or do again ("Add Element"), if any. */
  history(): EditHistoryActions;
}

/** Where a paste goes: after an instruction, or with no `elIdx` after (or into) a rung. */
export interface PasteTarget {
  readonly rungIdx: number;
  readonly elIdx?: number;
}

export interface EditHistoryActions {
  readonly undo?: string;
  readonly redo?: string;
}

/** Instructions and rungs as the clipboard carries them: the program's own JSON text. */
export interface ClipboardTexts {
  /** The instruction record as the program holds it; "" for a record the program does not hold. */
  element(element: LadderElement): string;
  rung(rungIdx: number): string;
}

/** The program's scan settings as the user edits them. */
export interface ScanSettings {
  readonly cycleTime?: number;
  readonly integerMode?: boolean;
}

/**
 * Driving the simulation by hand. None of these changes the program or stops a run; each ends
 * with a notification.
 */
export interface SimulationInputs {
  toggleInput(address: string): void;
  /**
   * Flips the input under a contact on `address`, unless a coil of the program writes that
   * address (then it is no input): returns why nothing changed, or undefined when flipped.
   */
  toggleContactInput(address: string): string | undefined;
  /** Without a raw value the entry keeps the raw value it had. */
  setInput(address: string, value: DataValue, rawValue?: number): void;
  setMemory(address: string, value: DataValue): void;
  /** Empties the input table. */
  clearInputs(): void;
  /** One scan while stopped; the engine is then paused until a start, an edit or a load. */
  step(): void;
  /** Whether the latest change was a step and nothing has started or loaded since. */
  isPaused(): boolean;
  /** What each timer showed in its latest evaluation, by instance id. */
  timerStatus(instanceId: string): TimerStatus | undefined;
  /** Each counter's result in its latest evaluation, by instance id; none before the first. */
  counterDone(instanceId: string): boolean | undefined;
}

/** A timer's status bits as of its latest evaluation. */
export interface TimerStatus {
  /** Power reached the timer. */
  readonly enabled: boolean;
  /** Its time runs toward the preset (for a pulse timer: the pulse runs out). */
  readonly timing: boolean;
  /** Its result. */
  readonly done: boolean;
}

/** The page's one scan engine, running in the core. */
export interface CoreEngine {
  /** The live state: read `cycle` and `running` now; the tables are the engine's own. */
  getState(): EngineState;
  getProgram(): LadderProgram | undefined;
  /** The listener runs synchronously after every change of the state; returns the unsubscribe. */
  subscribe(listener: () => void): () => void;
  /**
   * Throws a `ProgramRejected` (and changes nothing) for a program the core cannot read. The
   * loaded program is the saved baseline: it counts as unmodified until it is edited.
   */
  loadProgram(program: LadderProgram): void;
  /** Whether the held program differs from the one last loaded or saved. */
  isModified(): boolean;
  /** `program` was just stored: it becomes the saved baseline; observers hear of it. */
  markSaved(program: LadderProgram): void;
  /** Gives the held program (and the saved baseline) another name; nothing else changes. */
  renameProgram(name: string): void;
  start(): StopFunction;
  stop(): void;
  readonly commands: EditingCommands;
  readonly simulation: SimulationInputs;
  readonly clipboard: ClipboardTexts;
  readonly annotations: AnnotationCommands;
  /** Moving the shown instruction into, out of and along a branch path. */
  readonly branches: BranchPlacementCommands;
  /** The trace of chosen signals across scans. */
  readonly trace: CoreTrace;
}

/** Result of reading a program document: the program, or why the text is not one. */
export type DocumentReading = { readonly program: LadderProgram } | { readonly error: string };

/** The program's JSON document, written and read by the core. */
export interface ProgramDocuments {
  /** The document, two-space indented, members in record order. */
  write(program: LadderProgram): string;
  /** Text, or the bytes of UTF-8 text as they are: bytes that are not valid UTF-8 are refused. */
  read(text: string | Uint8Array): DocumentReading;
}

export interface Core {
  readonly version: string;
  /** The largest program document the reader takes, in bytes. */
  readonly maxDocumentBytes: number;
  readonly engine: CoreEngine;
  readonly documents: ProgramDocuments;
  /** Export to and import from PLCopen XML (the tree crosses in its compact form). */
  readonly exchange: PlcopenExchange;
  /** The held program's tests: recorded by hand, kept in the program, run in the core. */
  readonly tests: ProgramTests;
  /** The new-program template for the clock reading `now`, made without loading it. */
  untitledProgram(now: number): LadderProgram;
  /** What the page holds in the core: program records on each side and the wasm memory. */
  footprint(): CoreFootprint;
  /** Stops the run and releases the core's handle; the core must not be used afterwards. */
  dispose(): void;
}

export interface CoreFootprint {
  readonly pageRecords: number;
  readonly coreRecords: number;
  readonly wasmBytes: number;
}

/** A program or element that the core refused, with the reader's reason. */
export class ProgramRejected extends Error {
  override readonly name = 'ProgramRejected';
}

const valueOf = (number: number, flags: number): DataValue => ((flags & 1) !== 0 ? number : number !== 0);

const sameValue = (a: DataValue, b: DataValue) => a === b || (Number.isNaN(a) && Number.isNaN(b));

const readInput: RowReader<InputPoint> = (address, rows, at, _row, previous) => {
  const flags = rows[at + 1]!;
  const value = valueOf(rows[at]!, flags);
  const rawValue = (flags & 2) !== 0 ? rows[at + 2]! : undefined;
  if (previous && sameValue(previous.value, value) && Object.is(previous.rawValue, rawValue)) return previous;
  return Object.freeze(rawValue === undefined ? { address, value } : { address, value, rawValue });
};

const readOutput: RowReader<OutputPoint> = (address, rows, at, _row, previous) => {
  const value = valueOf(rows[at]!, rows[at + 1]!);
  const lastUpdated = rows[at + 2]!;
  if (previous && sameValue(previous.value, value) && previous.lastUpdated === lastUpdated) return previous;
  return Object.freeze({ address, value, lastUpdated });
};

const readMemory: RowReader<MemoryCell> = (address, rows, at, _row, previous) => {
  const value = valueOf(rows[at]!, rows[at + 1]!);
  if (previous && sameValue(previous.value, value)) return previous;
  return Object.freeze({ address, value });
};

/** Timers and counters are copies of the element that made them: its fields cross only when it changes. */
function instanceReader<V>(
  session: RawEngineSession,
  table: RawTableId,
  changedAt: number,
  build: (element: object, rows: Float64Array, at: number, previous: V | undefined) => V,
): RowReader<V> {
  const elements: object[] = [];
  return (_key, rows, at, row, previous) => {
    if (rows[at + changedAt] === 1 || elements[row] === undefined) {
      elements[row] = JSON.parse(session.instanceElement(table, row)) as object;
      previous = undefined;
    }
    return build(elements[row], rows, at, previous);
  };
}

const flagOf = (code: number): boolean | undefined => (code < 0 ? undefined : code === 1);

/** Every `TimerStatus`, one frozen object per combination of the three bits. */
const timerStatusByBits: readonly TimerStatus[] = Array.from({ length: 8 }, (_, bits) =>
  Object.freeze({ enabled: (bits & 1) !== 0, timing: (bits & 2) !== 0, done: (bits & 4) !== 0 }),
);
const statusOf = (bits: number): TimerStatus => timerStatusByBits[bits & 7]!;

/** A value crosses as a number and whether it is a boolean. */
const crossing = (value: DataValue): [number, boolean] =>
  typeof value === 'boolean' ? [value ? 1 : 0, true] : [value, false];

/** Loads the core module and creates the page's engine in it. */
export async function loadCore(): Promise<Core> {
  const raw: RawCoreModule = await createCoreModule({ wasmBinary: bytesFromBase64(coreWasmBase64) });
  const listeners = new Set<() => void>();
  const intervals = new Map<number, ReturnType<typeof setInterval>>();
  const published = new PublishedProgram();
  let notifications = 0;
  let cycle = 0;
  let running = false;
  let paused = false;
  let modified = false;
  let program: LadderProgram | undefined;
  let disposed = false;

  const readHeader = () => {
    const header = session.header();
    cycle = header[0]!;
    running = header[1] === 1;
    paused = header[4] === 1;
    const programChanged = header[2] === 1;
    modified = header[5] === 1;
    if (programChanged) program = readings.published(published) ?? published.apply(session.programText());
  };

  const notifyListeners = () => {
    notifications += 1;
    readHeader();
    for (const listener of listeners) {
      // A listener's exception must not unwind through the engine, which is mid-operation.
      try {
        listener();
      } catch (error) {
        console.error('Error in an engine listener:', error);
      }
    }
  };

  const session: RawEngineSession = new raw.EngineSession({
    notify: notifyListeners,
    startTimer(timer, periodMs) {
      intervals.set(
        timer,
        setInterval(() => session.tick(timer), periodMs),
      );
    },
    cancelTimer(timer) {
      clearInterval(intervals.get(timer));
      intervals.delete(timer);
    },
  });

  const readings = new DocumentReadings(raw, session);
  const trace = createCoreTrace(raw, session);
  const tests = programTestsFacade(raw, session, trace);

  const source = (table: RawTableId): TableSource => ({
    notifications: () => notifications,
    rows: () => session.table(table).slice(),
    keys: (from) => session.tableKeys(table, from),
    stride: raw.tableStrides[table.value]!,
  });

  const timerStatuses = new Map<string, TimerStatus>();
  const timers = new LiveTable<TimerState>(
    source(raw.TableId.Timers),
    instanceReader(session, raw.TableId.Timers, 1, (element, rows, at, previous) => {
      const accumulated = rows[at]!;
      const bits = rows[at + 2]!;
      const instanceId = (element as { instanceId?: unknown }).instanceId;
      if (typeof instanceId === 'string') timerStatuses.set(instanceId, statusOf(bits));
      if (previous && previous.accumulated === accumulated) return previous;
      return Object.freeze({ ...element, accumulated });
    }),
  );
  const counterDones = new Map<string, boolean | undefined>();
  const counters = new LiveTable<CounterState>(
    source(raw.TableId.Counters),
    instanceReader(session, raw.TableId.Counters, 3, (element, rows, at, previous) => {
      const instanceId = (element as { instanceId?: unknown }).instanceId;
      if (typeof instanceId === 'string') counterDones.set(instanceId, flagOf(rows[at + 4]!));
      const current = rows[at]!;
      const ov = flagOf(rows[at + 1]!);
      const und = flagOf(rows[at + 2]!);
      if (previous && previous.current === current && previous.ov === ov && previous.und === und) return previous;
      const state: { [field: string]: unknown } = { ...element, current };
      if (ov !== undefined) state.ov = ov;
      if (und !== undefined) state.und = und;
      return Object.freeze(state as CounterState);
    }),
  );
  const previousValues = new LiveTable<DataValue>(source(raw.TableId.Previous), (_key, rows, at, _row, previous) => {
    const value = valueOf(rows[at]!, rows[at + 1]!);
    return previous !== undefined && sameValue(previous, value) ? previous : value;
  });

  const liveState = {
    get cycle() {
      return cycle;
    },
    get running() {
      return running;
    },
    inputs: new LiveTable<InputPoint>(source(raw.TableId.Inputs), readInput),
    outputs: new LiveTable<OutputPoint>(source(raw.TableId.Outputs), readOutput),
    memory: new LiveTable<MemoryCell>(source(raw.TableId.Memory), readMemory),
    timers,
    counters,
    previousInputs: previousValues,
  } satisfies EngineState;

  // A stop function holds its run in the core until the page lets go of the function.
  const stopFunctions = new FinalizationRegistry<number>((run) => {
    if (!disposed) session.releaseStopFunction(run);
  });

  const documentOf = (text: string | Uint8Array): DocumentReading => readings.read(text);

  const engine: CoreEngine = {
    getState: () => liveState,
    getProgram: () => program,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    loadProgram(next) {
      const number = published.numberOf(next);
      if (number !== undefined && next === program && session.loadPublished(number)) return;
      if (readings.load(next)) return;
      const error = session.loadDocument(JSON.stringify(next));
      if (error !== '') throw new ProgramRejected(error);
    },
    isModified: () => modified,
    markSaved(saved) {
      const number = published.numberOf(saved);
      if (number === undefined || !session.markSavedPublished(number)) {
        const error = session.markSavedDocument(JSON.stringify(saved));
        if (error !== '') throw new ProgramRejected(error);
      }
      notifyListeners();
    },
    renameProgram: (name) => session.renameProgram(name),
    start() {
      const run = session.start();
      const stopFunction = () => {
        if (!disposed) session.callStopFunction(run);
      };
      stopFunctions.register(stopFunction, run);
      return stopFunction;
    },
    stop: () => session.stop(),
    commands: {
      addRung: (now) => void session.addRung(now),
      loadUntitledProgram: (now) => void session.loadUntitledProgram(now),
      addElement: (toolId, rungIdx, now) => session.addElement(toolId, rungIdx, now),
      moveElement: (fromRungIdx, fromElIdx, toRungIdx, toIdx) =>
        session.moveElement(fromRungIdx, fromElIdx, toRungIdx, toIdx),
      updateElement(place, element, editGroup = 0) {
        const shown = published.numberOf(place.element) ?? 0;
        const result = session.updateElement(place.rungIdx, place.elIdx, shown, JSON.stringify(element), editGroup);
        if (result.error !== '') throw new ProgramRejected(result.error);
        if (!result.reloaded) return undefined;
        return published.recordOf(result.record ?? 0) as LadderElement | undefined;
      },
      deleteElement(place) {
        session.deleteElement(place.rungIdx, place.elIdx, published.numberOf(place.element) ?? 0);
      },
      loadDemoProgram: () => session.loadDemoProgram(),
      setScanSettings: ({ cycleTime, integerMode }) =>
        session.setScanSettings(cycleTime ?? Number.NaN, integerMode === undefined ? -1 : integerMode ? 1 : 0),
      deleteRung: (rungIdx) => session.deleteRung(rungIdx),
      moveRung: (fromIdx, toIdx) => session.moveRung(fromIdx, toIdx),
      duplicateRung: (rungIdx, now) => session.duplicateRung(rungIdx, now),
      insertRung: (atIdx, now) => session.insertRung(atIdx, now),
      paste(text, target, now) {
        const error = session.paste(text, target?.rungIdx ?? -1, target?.elIdx ?? -1, now);
        return error === '' ? undefined : error;
      },
      undo: () => session.undo(),
      redo: () => session.redo(),
      history() {
        const [undo, redo] = session.historyActions();
        return { ...(undo === '' ? {} : { undo }), ...(redo === '' ? {} : { redo }) };
      },
    },
    annotations: annotationCommands(raw, session),
    branches: branchPlacementCommands(raw, session, (element) => published.numberOf(element)),
    clipboard: {
      element(element) {
        const number = published.numberOf(element);
        return number === undefined ? '' : session.elementClipboardText(number);
      },
      rung: (rungIdx) => session.rungClipboardText(rungIdx),
    },
    trace,
    simulation: {
      toggleInput(address) {
        session.toggleInput(address);
        tests.noteInput(address);
      },
      toggleContactInput(address) {
        const refusal = raw.toggleContactInput(session, address);
        if (refusal !== '') return refusal;
        tests.noteInput(address);
        return undefined;
      },
      setInput(address, value, rawValue) {
        session.setInput(address, ...crossing(value), rawValue ?? Number.NaN);
        tests.noteInput(address);
      },
      setMemory(address, value) {
        session.setMemory(address, ...crossing(value));
        tests.noteMemory(address);
      },
      clearInputs: () => session.clearInputs(),
      step: () => session.step(),
      isPaused: () => paused,
      timerStatus(instanceId) {
        // Reading the table brings the statuses up to this notification.
        if (!timers.has(instanceId)) return undefined;
        return timerStatuses.get(instanceId);
      },
      counterDone(instanceId) {
        // Reading the table brings the results up to this notification.
        if (!counters.has(instanceId)) return undefined;
        return counterDones.get(instanceId);
      },
    },
  };

  return {
    version: raw.coreVersion(),
    maxDocumentBytes: raw.maxDocumentBytes,
    engine,
    tests,
    documents: {
      write(target) {
        const read = readings.documentOf(target);
        if (read !== undefined) return read;
        if (target === program) return session.programDocument();
        const reading = session.normaliseDocument(JSON.stringify(target));
        if (reading.document === undefined) throw new ProgramRejected(reading.error ?? 'not a program');
        return reading.document;
      },
      read: documentOf,
    },
    exchange: plcopenExchangeOf(raw, readings, (target) => (target === program ? session : undefined)),
    untitledProgram(now) {
      const reading = documentOf(session.untitledProgramDocument(now));
      if ('error' in reading) throw new ProgramRejected(reading.error);
      return reading.program;
    },
    footprint: () => ({
      pageRecords: published.size,
      coreRecords: session.publishedRecords(),
      wasmBytes: raw.HEAP8.byteLength,
    }),
    dispose() {
      if (disposed) return;
      session.stop();
      disposed = true;
      for (const interval of intervals.values()) clearInterval(interval);
      intervals.clear();
      listeners.clear();
      tests.dispose();
      readings.dispose();
      session.delete();
    },
  };
}
