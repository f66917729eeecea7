import type { LadderProgram } from '../core_facade/records';
import type { ProgramDocumentCodec, ProgramSummary } from './program_store';

// One entry of the program store as it lies in the database, and how an entry read back is
// checked before anything trusts it. An entry may have been written by an older or newer
// version, or damaged; checking it here keeps one bad entry from breaking the others.

export interface StoredProgram {
  /** Key chosen by the database's key generator: increasing, never reused. */
  readonly id: number;
  readonly name: string;
  /** The program's JSON document, exactly as the core's writer wrote it. */
  readonly document: string;
  /** Milliseconds since the Unix epoch. */
  readonly createdAt: number;
  readonly savedAt: number;
}

/** An entry before the database has given it its key. */
export type NewStoredProgram = Omit<StoredProgram, 'id'>;

export type StoredProgramReading =
  { readonly entry: StoredProgram; readonly program: LadderProgram } | { readonly error: string };

function isRecord(value: unknown): value is Readonly<Record<string, unknown>> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

const isTime = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);
const isId = (value: unknown): value is number => typeof value === 'number' && Number.isSafeInteger(value);
const noId = 'the entry has no numeric id';
const noName = 'the entry has no name';

/**
 * An entry as the list shows it, from its key and its name alone: the document is read only when
 * the entry is loaded. `name` is undefined for an entry that has none.
 */
export function listedEntry(key: unknown, name: unknown): ProgramSummary | { readonly error: string } {
  if (!isId(key)) return { error: noId };
  if (typeof name !== 'string') return { error: noName };
  return { id: String(key), name };
}

/** Checks the entry's shape, then reads its document through the core's reader. */
export function readStoredProgram(value: unknown, codec: ProgramDocumentCodec): StoredProgramReading {
  if (!isRecord(value)) return { error: 'the entry is not a record' };
  const { id, name, document, createdAt, savedAt } = value;
  if (!isId(id)) return { error: noId };
  if (typeof name !== 'string') return { error: noName };
  if (typeof document !== 'string') return { error: 'the entry holds no program document' };
  if (!isTime(createdAt) || !isTime(savedAt)) return { error: 'the entry has no creation or save time' };
  let reading;
  try {
    reading = codec.read(document);
  } catch (failure) {
    reading = { error: String(failure) };
  }
  if ('error' in reading) return { error: `its document cannot be read: ${reading.error}` };
  return { entry: { id, name, document, createdAt, savedAt }, program: reading.program };
}

/** How the console names an entry: by key, and by name when it has one. */
export function describeEntry(key: IDBValidKey, value: unknown): string {
  const name = isRecord(value) && typeof value.name === 'string' ? ` ("${value.name}")` : '';
  return `stored program ${JSON.stringify(key)}${name}`;
}
