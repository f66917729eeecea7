import { openDB, type DBSchema, type IDBPDatabase } from 'idb';
import type { LadderProgram } from '../core_facade/records';
import {
  ProgramStoreError,
  type ProgramDocumentCodec,
  type ProgramHolder,
  type ProgramStore,
  type ProgramSummary,
} from './program_store';
import {
  describeEntry,
  listedEntry,
  readStoredProgram,
  type NewStoredProgram,
  type StoredProgram,
} from './stored_program';

// The program store in the page's IndexedDB (kept by the desktop host across restarts).
//
// List order: the order in which programs were first stored, oldest first. The key generator
// hands out increasing keys and never reuses one, so key order is creation order; a save or a
// rename never moves a row, and a deleted row leaves the others where they were.
//
// The list reads the keys and the index of names, never the documents: a stored program can be
// tens of megabytes, and the list is fetched again after every save, rename, delete and open.
// Every write puts the entry's name and its document (which holds the same name) in one record,
// so the index always names what the document holds. An entry whose document is damaged is still
// listed, and loading it says why it cannot be loaded.
//
// Every write is one transaction with strict durability, so a save has reached the disk when its
// promise resolves. Operations run one after the other in the order in which they were called:
// two quick clicks on "Save Current" for a program without an entry then make one entry, not two.
//
// The loaded program and its entry change together: every load (of a stored program, a new one or
// an opened file) makes a new `EntrySlot` in the same step as it loads, and a save or a rename
// takes the program and the slot at the moment it is called. So an operation queued after a save
// (a load still pending when Save was pressed) cannot make it write into another program's entry.

export const programDatabaseName = 'rungwerk';
export const programObjectStore = 'programs';
/** The index of the entries' names, by which the list is read. */
export const programNameIndex = 'name';
/** 1: the programs; 2: the index of their names. */
export const programDatabaseVersion = 2;

interface ProgramDatabase extends DBSchema {
  programs: { key: number; value: StoredProgram | NewStoredProgram; indexes: { name: string } };
}

type Database = IDBPDatabase<ProgramDatabase>;

/** The stored entry of one loaded program: no key until it has been written. */
interface EntrySlot {
  key: number | undefined;
  /** When the entry was made: known from its load or its first write, so a save reads nothing back. */
  createdAt?: number;
}

export interface IndexedDbProgramStoreOptions {
  readonly holder: ProgramHolder;
  readonly codec: ProgramDocumentCodec;
  /** The new-program template under the given name. */
  readonly newProgramTemplate: (name: string) => LadderProgram;
  readonly databaseName?: string;
  readonly now?: () => number;
}

export class IndexedDbProgramStore implements ProgramStore {
  private readonly holder: ProgramHolder;
  private readonly codec: ProgramDocumentCodec;
  private readonly newProgramTemplate: (name: string) => LadderProgram;
  private readonly databaseName: string;
  private readonly now: () => number;
  private database: Promise<Database> | undefined;
  private queue: Promise<unknown> = Promise.resolve();
  private entry: EntrySlot = { key: undefined };

  constructor(options: IndexedDbProgramStoreOptions) {
    this.holder = options.holder;
    this.codec = options.codec;
    this.newProgramTemplate = options.newProgramTemplate;
    this.databaseName = options.databaseName ?? programDatabaseName;
    this.now = options.now ?? Date.now;
  }

  currentProgramId(): string | undefined {
    const { key } = this.entry;
    return key === undefined ? undefined : String(key);
  }

  listPrograms(): Promise<ProgramSummary[]> {
    return this.enqueue(async (db) => {
      const tx = db.transaction(programObjectStore, 'readonly');
      // Name by key, from the index alone: a key cursor reads no entry.
      const names = new Map<unknown, unknown>();
      const readNames = async () => {
        let cursor = await tx.store.index(programNameIndex).openKeyCursor();
        while (cursor !== null) {
          names.set(cursor.primaryKey, cursor.key);
          cursor = await cursor.continue();
        }
      };
      // Every key, so that an entry the index leaves out (it has no name) is told, not lost in silence.
      const [keys] = await Promise.all([tx.store.getAllKeys(), readNames()]);
      await tx.done;
      const summaries: ProgramSummary[] = [];
      for (const key of keys) {
        const name = names.get(key);
        const listed = listedEntry(key, name);
        if ('error' in listed) console.error(`Skipping ${describeEntry(key, { name })}: ${listed.error}`);
        else summaries.push(listed);
      }
      return summaries;
    });
  }

  loadProgramById(id: string): Promise<void> {
    return this.enqueue(async (db) => {
      const key = keyOf(id);
      const value: unknown = await db.get(programObjectStore, key);
      if (value === undefined) throw new ProgramStoreError(`No stored program has the id ${JSON.stringify(id)}.`);
      const reading = readStoredProgram(value, this.codec);
      if ('error' in reading) {
        throw new ProgramStoreError(`Cannot load ${describeEntry(key, value)}: ${reading.error}`);
      }
      // The editor may refuse the program; then nothing becomes current.
      this.holder.loadProgram(reading.program);
      this.entry = { key, createdAt: reading.entry.createdAt };
    });
  }

  saveCurrentProgram(): Promise<void> {
    // The program that the editor holds at the moment of the call, into its own entry.
    const program = this.holder.program;
    const entry = this.entry;
    return this.enqueue(async (db) => {
      if (program === undefined) throw new ProgramStoreError('There is no program to save.');
      const document = this.codec.write(program);
      const savedAt = this.now();
      const tx = db.transaction(programObjectStore, 'readwrite', { durability: 'strict' });
      const current = entry.key;
      // Whether the entry is still there, by its key alone: the stored document may be large.
      const stored = current !== undefined && (await tx.store.count(current)) > 0;
      let key: number;
      let createdAt = entry.createdAt ?? savedAt;
      if (stored) {
        key = await tx.store.put({ id: current, name: program.name, document, createdAt, savedAt });
      } else {
        // Not stored yet, or its entry was deleted meanwhile: a new entry.
        createdAt = savedAt;
        key = await tx.store.add({ name: program.name, document, createdAt, savedAt });
      }
      await tx.done;
      entry.key = key;
      entry.createdAt = createdAt;
      // Another program loaded meanwhile is not the one that was saved.
      if (this.entry === entry) this.holder.markSaved(program);
    });
  }

  deleteProgramById(id: string): Promise<void> {
    return this.enqueue(async (db) => {
      const key = keyOf(id);
      const tx = db.transaction(programObjectStore, 'readwrite', { durability: 'strict' });
      await tx.store.delete(key);
      await tx.done;
      // The editor keeps the program; it is simply no longer a stored one.
      if (this.entry.key === key) this.entry.key = undefined;
    });
  }

  renameCurrentProgram(name: string): Promise<void> {
    const entry = this.entry;
    return this.enqueue(async (db) => {
      const key = entry.key;
      if (key === undefined)
        throw new ProgramStoreError('The loaded program is not a stored one, so it cannot be renamed.');
      const tx = db.transaction(programObjectStore, 'readwrite', { durability: 'strict' });
      const value: unknown = await tx.store.get(key);
      const reading = value === undefined ? { error: 'it is no longer stored' } : readStoredProgram(value, this.codec);
      if ('error' in reading) {
        tx.abort();
        await tx.done.catch(() => undefined);
        throw new ProgramStoreError(`Cannot rename ${describeEntry(key, value)}: ${reading.error}`);
      }
      // The stored document is renamed as it was stored: unsaved edits in the editor stay unsaved.
      const document = this.codec.write(renamed(reading.program, name));
      await tx.store.put({ ...reading.entry, name, document, savedAt: this.now() });
      await tx.done;
      // Only the name changes: a run goes on, and the tables and the selection stay.
      if (this.entry === entry && this.holder.program !== undefined) this.holder.renameProgram(name);
    });
  }

  newProgram(name: string): Promise<void> {
    // Built and loaded in one step, before anything else can happen in the editor: an edit or a
    // "Save Current" from now on is one of the new program, and the operations queued after this
    // one store it under its own entry. If the write fails, the program stays loaded, unsaved.
    const program = this.newProgramTemplate(name);
    const document = this.codec.write(program);
    this.holder.loadProgram(program);
    // If the write fails, the slot stays without a key: "Save Current" makes a new entry.
    const entry: EntrySlot = { key: undefined };
    this.entry = entry;
    return this.enqueue(async (db) => {
      const createdAt = this.now();
      const tx = db.transaction(programObjectStore, 'readwrite', { durability: 'strict' });
      const key = await tx.store.add({ name: program.name, document, createdAt, savedAt: createdAt });
      await tx.done;
      entry.key = key;
      entry.createdAt = createdAt;
    });
  }

  openDocument(document: string | Uint8Array): Promise<void> {
    return this.enqueue(async (db) => {
      const reading = this.codec.read(document);
      if ('error' in reading)
        throw new ProgramStoreError(`The file is not a program that can be opened: ${reading.error}`);
      const { program } = reading;
      const createdAt = this.now();
      const tx = db.transaction(programObjectStore, 'readwrite', { durability: 'strict' });
      const key = await tx.store.add({
        name: program.name,
        document: this.codec.write(program),
        createdAt,
        savedAt: createdAt,
      });
      await tx.done;
      this.holder.loadProgram(program);
      this.entry = { key, createdAt };
    });
  }

  private enqueue<T>(operation: (db: Database) => Promise<T>): Promise<T> {
    const run = this.queue.then(async () => operation(await this.open()));
    this.queue = run.catch(() => undefined);
    return run;
  }

  private open(): Promise<Database> {
    if (this.database === undefined) {
      const opening = openDB<ProgramDatabase>(this.databaseName, programDatabaseVersion, {
        upgrade(db, _oldVersion, _newVersion, tx) {
          // By what the database holds rather than by its old version: every entry stays, and
          // the browser builds the index over the entries already stored.
          const programs = db.objectStoreNames.contains(programObjectStore)
            ? tx.objectStore(programObjectStore)
            : db.createObjectStore(programObjectStore, { keyPath: 'id', autoIncrement: true });
          if (!programs.indexNames.contains(programNameIndex)) programs.createIndex(programNameIndex, 'name');
        },
        // A later version of the page (another tab) waits for this connection to close before it
        // can upgrade the database: close it. The next operation here opens the database again.
        blocking: () => {
          if (this.database === opening) this.database = undefined;
          void opening.then((db) => db.close());
        },
        // Reopen on the next operation if the browser closes the connection.
        terminated: () => {
          this.database = undefined;
        },
      });
      // A failed open is tried again by the next operation.
      opening.catch(() => {
        if (this.database === opening) this.database = undefined;
      });
      this.database = opening;
    }
    return this.database;
  }
}

/** The same program under another name; the name keeps its place among the members. */
function renamed(program: LadderProgram, name: string): LadderProgram {
  return { ...program, name };
}

/** Ids given out are the decimal form of the database key; anything else names no entry. */
function keyOf(id: string): number {
  const key = Number(id);
  if (!Number.isSafeInteger(key) || String(key) !== id) {
    throw new ProgramStoreError(`No stored program has the id ${JSON.stringify(id)}.`);
  }
  return key;
}
