// The raw embind surface of the core's WebAssembly module. Only src/core_facade talks to it; the rest
// of the page goes through the typed facade in core.ts.
declare module 'rungwerk-core-module' {
  /** What the page gives the engine session: its notifications and its run timers. */
  export interface RawSessionHost {
    notify(): void;
    startTimer(timer: number, periodMs: number): void;
    cancelTimer(timer: number): void;
  }

  /** A table's number, as the core's `TableId` enumeration gives it. */
  export interface RawTableId {
    readonly value: number;
  }

  /** The engine's tables by name. */
  export interface RawTableIds {
    readonly Inputs: RawTableId;
    readonly Outputs: RawTableId;
    readonly Memory: RawTableId;
    readonly Timers: RawTableId;
    readonly Counters: RawTableId;
    readonly Previous: RawTableId;
  }

  /** A handle on the page's engine in the core: delete() it when done. */
  export interface RawEngineSession {
    header(): Float64Array;
    programText(): string;
    programDocument(): string;
    table(table: RawTableId): Float64Array;
    tableKeys(table: RawTableId, from: number): string[];
    instanceElement(table: RawTableId, row: number): string;
    loadDocument(text: string): string;
    loadPublished(record: number): boolean;
    loadDemoProgram(): void;
    start(): number;
    callStopFunction(run: number): void;
    releaseStopFunction(run: number): void;
    stop(): void;
    tick(timer: number): void;
    toggleInput(address: string): void;
    setInput(address: string, value: number, isBoolean: boolean, rawValue: number): void;
    setMemory(address: string, value: number, isBoolean: boolean): void;
    clearInputs(): void;
    step(): void;
    setScanSettings(cycleTime: number, integerMode: number): boolean;
    markSavedPublished(record: number): boolean;
    markSavedDocument(text: string): string;
    renameProgram(name: string): void;
    /** Takes text, or the bytes of UTF-8 text as they are (embind passes a Uint8Array's bytes to std::string). */
    normaliseDocument(text: string | Uint8Array): { document?: string; error?: string };
    untitledProgramDocument(now: number): string;
    addRung(now: number): boolean;
    loadUntitledProgram(now: number): boolean;
    addElement(toolId: string, rungIndex: number, now: number): boolean;
    moveElement(sourceRung: number, sourceIndex: number, targetRung: number, targetPosition: number): boolean;
    updateElement(
      rungIndex: number,
      elementIndex: number,
      shown: number,
      replacement: string,
      editGroup: number,
    ): { reloaded: boolean; error: string; record?: number };
    deleteElement(rungIndex: number, elementIndex: number, shown: number): boolean;
    deleteRung(index: number): boolean;
    moveRung(from: number, to: number): boolean;
    duplicateRung(index: number, now: number): boolean;
    insertRung(index: number, now: number): boolean;
    elementClipboardText(shown: number): string;
    rungClipboardText(rungIndex: number): string;
    paste(text: string, rungIndex: number, elementIndex: number, now: number): string;
    undo(): boolean;
    redo(): boolean;
    historyActions(): [string, string];
    publishedRecords(): number;
    delete(): void;
    isDeleted(): boolean;
  }

  /** The annotation functions (bindings/annotation_bindings.cpp), each on the page's session. */
  export interface RawAnnotationFunctions {
    setRungComment(session: RawEngineSession, rungIndex: number, comment: string): boolean;
    setRungEnabled(session: RawEngineSession, rungIndex: number, enabled: boolean): boolean;
    setSymbol(session: RawEngineSession, address: string, name: string, description: string): string;
    renameAddress(session: RawEngineSession, from: string, to: string): string;
    renameWouldMerge(session: RawEngineSession, from: string, to: string): boolean;
    mergeAddress(session: RawEngineSession, from: string, to: string): string;
    symbolCsv(session: RawEngineSession): string;
    /** A typed array crosses as its bytes, unchanged. */
    importSymbolCsv(session: RawEngineSession, text: string | Uint8Array): string;
  }

  /** The program's tests beside an engine session: delete() it before the session. */
  export interface RawProgramTestsSession {
    testsText(): string;
    setTests(action: string, text: string): string;
    startRecording(): void;
    isRecording(): boolean;
    noteInput(address: string): void;
    noteMemory(address: string): void;
    expectNow(addressesText: string): string;
    recordedStepsText(): string;
    recordedScans(): number;
    stopRecording(name: string): string;
    cancelRecording(): void;
    runTests(): string;
    /** The named test's outcome as `runTests` gives it, its run traced; "" when there is none. */
    traceTest(name: string): string;
    delete(): void;
  }

  /** Moving the shown instruction with keys (bindings/branch_placement_bindings.cpp); side -1 left, 1 right. */
  export interface RawBranchPlacementFunctions {
    placeInBranch(
      session: RawEngineSession,
      rungIndex: number,
      elementIndex: number,
      shown: number,
      side: number,
    ): boolean;
    takeOutOfBranch(
      session: RawEngineSession,
      rungIndex: number,
      elementIndex: number,
      shown: number,
      side: number,
    ): boolean;
    stepInPath(
      session: RawEngineSession,
      rungIndex: number,
      elementIndex: number,
      shown: number,
      side: number,
    ): boolean;
  }

  /**
   * A PLCopen XML file to import (src/bindings/exchange_bindings.cpp), made with the file's size:
   * its bytes are written into the module's memory a chunk at a time and parsed there once.
   * delete() it when done: it holds the whole file.
   */
  export interface RawPlcopenFile {
    /** Why a file of that size is refused, or "": then its bytes are wanted. */
    refused(): string;
    /** The file's next chunk, after those written before. */
    write(chunk: Uint8Array): void;
    /** An imported program is kept by `reader`, as if its document had been read there. */
    pous(now: number, reader: RawDocumentReader): RawPouListing;
    importPou(pouName: string, now: number, reader: RawDocumentReader): RawPlcopenImport;
    delete(): void;
  }

  /** Reads program documents once (bindings/document_bindings.cpp): delete() it with the session. */
  export interface RawDocumentReader {
    /** The canonical text (the program kept until the next reading or its load), or why not. */
    read(text: string | Uint8Array): { document?: string; error?: string };
    /** Loads the kept program as a whole new program; false when none is kept. */
    loadKept(session: RawEngineSession): boolean;
    delete(): void;
  }

  /** Publishing a loaded program as the page's own parse of its document. */
  export interface RawDocumentFunctions {
    /** The first number of the page's `expected` records, or 0: then the page reads `programText`. */
    adoptPublication(session: RawEngineSession, expected: number): number;
  }

  export interface RawCoreModule extends RawAnnotationFunctions, RawBranchPlacementFunctions, RawDocumentFunctions {
    coreVersion(): string;
    /** The largest program document the core's reader takes, in bytes. */
    readonly maxDocumentBytes: number;
    readonly TableId: RawTableIds;
    /** The numbers in each row of a table, by the table's number. */
    readonly tableStrides: readonly number[];
    /** Flips the input under a contact: "" when flipped, else why not (src/bindings/simulation_bindings.cpp). */
    toggleContactInput(session: RawEngineSession, address: string): string;
    /** The module's linear memory, as emscripten exposes it. */
    readonly HEAP8: Int8Array;
    EngineSession: new (host: RawSessionHost) => RawEngineSession;
    /**
     * The PLCopen XML exchange (see src/bindings/exchange_bindings.cpp): the export hands the
     * file's pieces to `take` as views of the module's memory, each valid only during its call,
     * with the section of the document it belongs to (head, objects, tail: the objects come
     * first), and answers once all are handed over. A file to import is written into a
     * `PlcopenFile` as it is read.
     */
    plcopenExport(
      document: string,
      creationDateTime: string,
      take: (section: number, piece: Uint8Array<ArrayBuffer>) => void,
    ): { readonly approximations: string } | { readonly error: string };
    /** The same for the session's loaded program, as the engine holds it. */
    plcopenExportLoaded(
      session: RawEngineSession,
      creationDateTime: string,
      take: (section: number, piece: Uint8Array<ArrayBuffer>) => void,
    ): { readonly approximations: string } | { readonly error: string };
    PlcopenFile: new (size: number) => RawPlcopenFile;
    ProgramTestsSession: new (session: RawEngineSession) => RawProgramTestsSession;
    DocumentReader: new () => RawDocumentReader;
  }
  /** What the core answers for a PLCopen XML file to import (src/bindings/exchange_bindings.cpp). */
  export type RawPlcopenImport =
    { readonly document: string; readonly notImported: readonly string[] } | { readonly error: string };
  export type RawPouListing =
    | {
        readonly pous: readonly { readonly name: string; readonly languages: string; readonly importable: boolean }[];
        readonly imported?: RawPlcopenImport;
      }
    | { readonly error: string };
  /** What the page hands the module as it starts: its WebAssembly, compiled in place. */
  export interface RawCoreModuleArguments {
    readonly wasmBinary: Uint8Array;
  }
  const createCoreModule: (moduleArguments: RawCoreModuleArguments) => Promise<RawCoreModule>;
  export default createCoreModule;
}

declare module 'rungwerk-core-wasm' {
  /** The core's WebAssembly, as base64 text. */
  const coreWasmBase64: string;
  export default coreWasmBase64;
}
