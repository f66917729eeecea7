import type { RawCoreModule, RawEngineSession, RawPlcopenFile } from 'rungwerk-core-module';
import type { DocumentReadings } from './document_readings';
import type { LadderProgram } from './records';

// The core's PLCopen XML rules, typed. A file to import is written into the core's memory a
// chunk at a time as it is read, so that the page never holds it whole, and parsed there; the
// imported program stays in the core as a reading of its document. An export comes back as the
// XML file, written by the core, in a Blob made straight from its memory.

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

/**
 * An XML file read into the core, parsed there once, so that the POU chosen from its listing is
 * imported without reading the file again. close() it when done: it holds the whole file in the
 * core's memory.
 */
export interface PlcopenFile {
  pous(now: number): PouListing | Refusal;
  importPou(pouName: string, now: number): PlcopenImportResult | Refusal;
  close(): void;
}

/** What `read` takes: a File, or any Blob. */
export type PlcopenSource = Pick<Blob, 'size' | 'stream'>;

export interface PlcopenExchange {
  /** `document` is asked for only when `program` is not the engine's loaded program. */
  export(program: LadderProgram, document: () => string, creationDateTime: string): PlcopenExportResult | Refusal;
  /**
   * Reads the XML file into the core, its bytes as they are: the core refuses text that is not
   * UTF-8, a file too large before it is read, and one that is not as long as it was when it was
   * chosen (it changed while it was read). A file that cannot be read is refused too.
   */
  read(file: PlcopenSource): Promise<PlcopenFile | Refusal>;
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
  raw: Pick<RawCoreModule, 'plcopenExport' | 'plcopenExportLoaded' | 'PlcopenFile'>,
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
    read: async (file) => {
      const written = new raw.PlcopenFile(file.size);
      const refused = written.refused();
      if (refused !== '') {
        written.delete();
        return { error: refused };
      }
      try {
        // Each chunk goes straight into the core's memory and is let go: the page never holds
        // the file whole, and the copy is made while the next chunk is read.
        const chunks = file.stream().getReader();
        for (let chunk = await chunks.read(); !chunk.done; chunk = await chunks.read()) written.write(chunk.value);
      } catch (failure) {
        written.delete();
        return { error: `the file could not be read: ${failure instanceof Error ? failure.message : String(failure)}` };
      }
      return openedFile(written, readings);
    },
  };
}

function openedFile(written: RawPlcopenFile, readings: Pick<DocumentReadings, 'readWith'>): PlcopenFile {
  let closed = false;
  return {
    pous: (now) =>
      readings.readWith(
        (reader) => written.pous(now, reader),
        (listing) => (isRefusal(listing) ? undefined : importedDocument(listing.imported)),
      ),
    importPou: (pouName, now) =>
      readings.readWith((reader) => written.importPou(pouName, now, reader), importedDocument),
    close: () => {
      if (closed) return;
      closed = true;
      written.delete();
    },
  };
}
