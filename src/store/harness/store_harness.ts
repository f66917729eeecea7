import type { LadderProgram } from '../../core_facade/records';
import { IndexedDbProgramStore } from '../indexed_db_program_store';
import type { ProgramDocumentCodec, ProgramHolder } from '../program_store';
import { loadCore } from '../../core_facade/core';

// A page that puts the IndexedDB program store in reach of the browser tests: the core's document
// writer and reader, an editor stand-in that records every program it is given, and raw access to
// the database for planting entries.

const { documents } = await loadCore();

class RecordingHolder implements ProgramHolder {
  program: LadderProgram | undefined;
  readonly loaded: LadderProgram[] = [];
  /** Every program the store reported as stored, in order. */
  readonly saved: LadderProgram[] = [];
  loadProgram(program: LadderProgram): void {
    this.program = program;
    this.loaded.push(program);
  }
  renameProgram(name: string): void {
    if (this.program !== undefined) this.program = { ...this.program, name };
  }
  markSaved(program: LadderProgram): void {
    this.saved.push(program);
  }
}

const newProgramTemplate = (name: string): LadderProgram => ({
  name,
  rungs: [{ id: 'rung-1', enabled: true, series: [] }],
  cycleTime: 100,
});

export interface StoreHarness {
  readonly codec: ProgramDocumentCodec;
  holder: RecordingHolder;
  store: IndexedDbProgramStore;
  /** A fresh store and editor on the given database, as after a restart. */
  start(databaseName: string): void;
  /** Writes entries straight into the database, past the store's checks. */
  plant(databaseName: string, entries: readonly unknown[]): Promise<void>;
  /**
   * Makes the database as the first version of the store made it (the programs, no index) and
   * adds the entries through its key generator, as that version did.
   */
  plantFirstVersion(databaseName: string, entries: readonly unknown[]): Promise<void>;
  /** The database as it lies: its version, the indexes of the programs and every entry, by key. */
  inspect(databaseName: string): Promise<DatabaseContents>;
  /** What the console reported as errors since the last call. */
  takeErrors(): string[];
}

export interface DatabaseContents {
  readonly version: number;
  readonly indexes: string[];
  readonly entries: { readonly key: IDBValidKey; readonly value: unknown }[];
}

function opened(request: IDBOpenDBRequest): Promise<IDBDatabase> {
  return new Promise<IDBDatabase>((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error ?? new Error('the database did not open'));
  });
}

function completed(tx: IDBTransaction): Promise<void> {
  return new Promise<void>((resolve, reject) => {
    tx.oncomplete = () => resolve();
    tx.onerror = () => reject(tx.error ?? new Error('the transaction failed'));
  });
}

const errors: string[] = [];
const consoleError = console.error.bind(console);
console.error = (...parts: unknown[]) => {
  errors.push(parts.map(String).join(' '));
  consoleError(...parts);
};

// The store's clock: the real time, but never the same twice, so that every write's time is later
// than the one before, also across a restart of the page.
let lastTime = 0;
const now = () => (lastTime = Math.max(lastTime + 1, Date.now()));

const harness: StoreHarness = {
  codec: documents,
  holder: new RecordingHolder(),
  store: undefined as unknown as IndexedDbProgramStore,
  start(databaseName) {
    harness.holder = new RecordingHolder();
    harness.store = new IndexedDbProgramStore({
      holder: harness.holder,
      codec: documents,
      newProgramTemplate,
      databaseName,
      now,
    });
  },
  async plant(databaseName, entries) {
    const db = await opened(indexedDB.open(databaseName));
    const tx = db.transaction('programs', 'readwrite');
    for (const entry of entries) tx.objectStore('programs').put(entry);
    await completed(tx);
    db.close();
  },
  async plantFirstVersion(databaseName, entries) {
    const request = indexedDB.open(databaseName, 1);
    request.onupgradeneeded = () => {
      request.result.createObjectStore('programs', { keyPath: 'id', autoIncrement: true });
    };
    const db = await opened(request);
    const tx = db.transaction('programs', 'readwrite');
    for (const entry of entries) tx.objectStore('programs').add(entry);
    await completed(tx);
    db.close();
  },
  async inspect(databaseName) {
    const db = await opened(indexedDB.open(databaseName));
    const tx = db.transaction('programs', 'readonly');
    const programs = tx.objectStore('programs');
    const indexes = [...programs.indexNames];
    const entries: DatabaseContents['entries'] = [];
    const cursor = programs.openCursor();
    cursor.onsuccess = () => {
      if (cursor.result === null) return;
      entries.push({ key: cursor.result.primaryKey, value: cursor.result.value });
      cursor.result.continue();
    };
    await completed(tx);
    db.close();
    return { version: db.version, indexes, entries };
  },
  takeErrors() {
    return errors.splice(0);
  },
};

declare global {
  interface Window {
    storeHarness: StoreHarness;
  }
}
window.storeHarness = harness;
