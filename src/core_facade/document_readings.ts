import type { RawCoreModule, RawDocumentReader, RawEngineSession } from 'rungwerk-core-module';
import type { DocumentReading } from './core';
import type { PublishedProgram } from './published_program';
import type { LadderProgram } from './records';

// Program documents as the page reads them through the core. Opening a file, or a program of
// the store, reads its document, stores the canonical text and loads the program; an import
// makes its program in the core and hands the store its canonical text to open. So a reading is
// kept as a pair of the canonical text and the program the page parsed from it, and each step
// after the first reuses it:
// - the core's reader keeps the program of its latest reading until it is loaded, so the load
//   reads nothing again; and the page's parse becomes the published records (`adopt`) instead
//   of a second copy of the program crossing as text, for any reading that is loaded;
// - the text of a program read here is its canonical document, which is what writing it gives;
// - the same text read again (an import's text as the store opens it, a stored program loaded
//   again) is the same program: the latest reading and the loaded program's are remembered for
//   that.
// The pair holds while the program object lives (records are immutable), but a reading is let go
// as soon as the engine holds another program than its own, so that no old program stays.

const parsed = (document: string) => JSON.parse(document) as LadderProgram;

/** A program document's canonical text and the page's parse of it. */
interface Reading {
  readonly program: LadderProgram;
  readonly document: string;
}

export class DocumentReadings {
  readonly #raw: Pick<RawCoreModule, 'adoptPublication'>;
  readonly #session: RawEngineSession;
  readonly #reader: RawDocumentReader;
  /** The reading whose program the core's reader holds, not loaded yet. */
  #kept: Reading | undefined;
  #latest: Reading | undefined;
  /** The reading of the program the engine holds, while it holds it. */
  #loaded: Reading | undefined;
  /** A reading while the engine loads it. */
  #loading: Reading | undefined;

  constructor(raw: Pick<RawCoreModule, 'adoptPublication' | 'DocumentReader'>, session: RawEngineSession) {
    this.#raw = raw;
    this.#session = session;
    this.#reader = new raw.DocumentReader();
  }

  /** Reads a document (text, or the bytes of UTF-8 text) through the core's reader. */
  read(text: string | Uint8Array): DocumentReading {
    const again = typeof text === 'string' ? [this.#latest, this.#loaded].find((r) => r?.document === text) : undefined;
    if (again !== undefined) {
      // The engine's own program is handed out as a copy, so that loading it is a new load.
      this.#latest = again === this.#loaded ? { program: parsed(again.document), document: again.document } : again;
      return { program: this.#latest.program };
    }
    const result = this.#reader.read(text);
    this.#kept = undefined;
    if (result.document === undefined) return { error: result.error ?? 'the core could not read the document' };
    const reading = { program: parsed(result.document), document: result.document };
    this.#kept = reading;
    this.#latest = reading;
    return { program: reading.program };
  }

  /**
   * Runs a reading of another kind through the core's reader, such as an import, which leaves
   * its program kept there as `read` does: `document` gives the canonical text of that program
   * from the answer, or nothing when the reading was refused, which changes nothing.
   */
  readWith<Answer>(
    reading: (reader: RawDocumentReader) => Answer,
    document: (answer: Answer) => string | undefined,
  ): Answer {
    const answer = reading(this.#reader);
    const text = document(answer);
    if (text !== undefined) {
      this.#kept = { program: parsed(text), document: text };
      this.#latest = this.#kept;
    }
    return answer;
  }

  /** The canonical document of a program read here; nothing for any other object. */
  documentOf(program: LadderProgram): string | undefined {
    return [this.#kept, this.#latest, this.#loaded].find((r) => r?.program === program)?.document;
  }

  /**
   * Loads a program read here that the engine does not hold, as a whole new program: the one
   * the core's reader holds as it is, another from its text. False (nothing done) for any other.
   */
  load(program: LadderProgram): boolean {
    const reading = [this.#kept, this.#latest].find((r) => r?.program === program);
    if (reading === undefined) return false;
    this.#loading = reading;
    try {
      if (reading !== this.#kept) return this.#session.loadDocument(reading.document) === '';
      this.#kept = undefined;
      return this.#reader.loadKept(this.#session);
    } finally {
      this.#loading = undefined;
    }
  }

  /**
   * The engine holds another program: while a reading loads, its program as the published one
   * (nothing when the core refuses, then the page reads the text). Lets go of the readings of
   * programs the engine no longer holds otherwise.
   */
  published(records: PublishedProgram): LadderProgram | undefined {
    const loading = this.#loading;
    this.#loading = undefined;
    const adopted =
      loading && records.adopt(loading.program, (count) => this.#raw.adoptPublication(this.#session, count));
    this.#loaded = adopted === undefined ? undefined : loading;
    // An old program's reading is let go; the kept one stays as long as the core holds it.
    if (adopted === undefined) this.#latest = this.#kept;
    return adopted;
  }

  dispose(): void {
    this.#reader.delete();
  }
}
