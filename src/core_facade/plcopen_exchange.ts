import type { RawCoreModule, RawEngineSession } from 'rungwerk-core-module';
import type { DocumentReadings } from './document_readings';
import type { LadderProgram } from './records';

// The core's PLCopen XML rules, typed. A file to import crosses as its bytes, which the core
// parses, and the imported program stays in the core as a reading of its document; an export
// comes back as the XML file, written by the core, in a Blob made straight from its memory.

/** One POU of a project as the import offers it. */
export interface PouEntry {
  readonly name: string;
  /** What its bodies are written in, such as "LD" or "ST, FBD". */
  readonly languages: string;
  readonly importable: boolean;
}

export interface PlcopenExportResult {
  /** The XML document as UTF-8, as the file holds it. */
  readonly file: Blob;
  /** What other tools will see approximated, or "". */
  readonly approximations: string;
}

export interface PlcopenImportResult {
  /** The imported program's canonical JSON document, with the file's rung comments and symbols. */
  readonly document: string;
  /** What could not be imported, one line each. */
  readonly notImported: readonly string[];
}

export type Refusal = { readonly error: string };

/** The POUs of a file; with one POU, which has an LD body, it is already imported. */
export interface PouListing {
  readonly pous: readonly PouEntry[];
  readonly imported?: PlcopenImportResult | Refusal;
}

export interface PlcopenExchange {
  /** `document` is asked for only when `program` is not the engine's loaded program. */
  export(program: LadderProgram, document: () => string, creationDateTime: string): PlcopenExportResult | Refusal;
  /** `file`: the bytes of the XML file as they are. */
  pous(file: Uint8Array, now: number): PouListing | Refusal;
  importPou(file: Uint8Array, pouName: string, now: number): PlcopenImportResult | Refusal;
}

export function isRefusal(value: unknown): value is Refusal {
  return typeof value === 'object' && value !== null && 'error' in value;
}

const importedDocument = (imported: PlcopenImportResult | Refusal | undefined) =>
  imported === undefined || isRefusal(imported) ? undefined : imported.document;

/**
 * `loaded` gives the engine session when `program` is the program it holds: that is exported as
 * the engine holds it, without writing its document and reading it back. An imported program is
 * a reading of `readings`, which the store then opens without reading its document again.
 */
export function plcopenExchangeOf(
  raw: Pick<RawCoreModule, 'plcopenExport' | 'plcopenExportLoaded' | 'plcopenPous' | 'plcopenImport'>,
  readings: Pick<DocumentReadings, 'readWith'>,
  loaded: (program: LadderProgram) => RawEngineSession | undefined = () => undefined,
): PlcopenExchange {
  return {
    export: (program, document, creationDateTime) => {
      // Each piece is copied into a Blob of its own as it comes, since the core writes the next
      // one where it was; the file is the sections' Blobs in the document's order, which holds
      // them without copying them again.
      const sections: Blob[][] = [[], [], []];
      const take = (section: number, piece: Uint8Array<ArrayBuffer>) => sections[section]?.push(new Blob([piece]));
      const session = loaded(program);
      const answer =
        session !== undefined
          ? raw.plcopenExportLoaded(session, creationDateTime, take)
          : raw.plcopenExport(document(), creationDateTime, take);
      if (isRefusal(answer)) return answer;
      return { approximations: answer.approximations, file: new Blob(sections.flat(), { type: 'application/xml' }) };
    },
    pous: (file, now) =>
      readings.readWith(
        (reader) => raw.plcopenPous(file, now, reader),
        (listing) => (isRefusal(listing) ? undefined : importedDocument(listing.imported)),
      ),
    importPou: (file, pouName, now) =>
      readings.readWith((reader) => raw.plcopenImport(file, pouName, now, reader), importedDocument),
  };
}
