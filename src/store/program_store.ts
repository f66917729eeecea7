import type { LadderProgram } from '../core_facade/records';

// What the program manager asks of the place where named programs are kept, and what a store
// needs from the page to do it.

/** One stored program as the manager's list shows it. */
export interface ProgramSummary {
  /** Chosen by the store; passed back to it unchanged. */
  readonly id: string;
  readonly name: string;
}

export interface ProgramStore {
  /** The stored programs, in the order in which the list shows them. */
  listPrograms(): Promise<ProgramSummary[]>;
  /** The id of the stored program that is loaded in the editor, if the loaded program is a stored one. */
  currentProgramId(): string | undefined;
  /** Loads the stored program into the editor and makes it current. The manager does not wait for it. */
  loadProgramById(id: string): Promise<void>;
  /** Stores the program that the editor holds now; resolves once the write is durable. */
  saveCurrentProgram(): Promise<void>;
  deleteProgramById(id: string): Promise<void>;
  /** Renames the current stored program (and the loaded one) to the name exactly as given. */
  renameCurrentProgram(name: string): Promise<void>;
  /**
   * Loads a new empty program under this name into the editor at once, then stores it; resolves
   * once it is stored. The manager does not wait for it.
   */
  newProgram(name: string): Promise<void>;
  /**
   * Reads a program document (an opened file), stores it as a new program, loads it and makes
   * it current. A document the reader refuses changes nothing and fails with the reader's reason.
   * Bytes are read as they are (UTF-8 that is not valid is refused, not replaced).
   */
  openDocument(document: string | Uint8Array): Promise<void>;
}

/** Result of reading a program document: the program, or why the text is not one. */
export type ProgramReading = { readonly program: LadderProgram } | { readonly error: string };

/** The core's writer and reader of the program's JSON document. */
export interface ProgramDocumentCodec {
  write(program: LadderProgram): string;
  /** Text, or the bytes of UTF-8 text (refused when they are not valid UTF-8). */
  read(text: string | Uint8Array): ProgramReading;
}

/** The part of the editor that a store uses: the loaded program, loading one, and its saved state. */
export interface ProgramHolder {
  readonly program: LadderProgram | undefined;
  loadProgram(program: LadderProgram): void;
  /** Gives the loaded program another name without reloading it. */
  renameProgram(name: string): void;
  /** `program` has just been stored as it is. */
  markSaved(program: LadderProgram): void;
}

/** A store operation that could not be carried out; the message says what and why. */
export class ProgramStoreError extends Error {
  override readonly name = 'ProgramStoreError';
}
