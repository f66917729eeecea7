import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { generatedProgram } from '../testing/generated_program';
import { loadCore, type Core } from './core';
import {
  isRefusal,
  type PlcopenExportResult,
  type PlcopenSource,
  type PouListing,
  type Refusal,
} from './plcopen_exchange';
import type { LadderProgram } from './records';

// The PLCopen XML exchange through the module as the page loads it: the engine's loaded program
// exports without its document, to the same bytes; a file is read into the core a chunk at a
// time and the imported program comes back as a reading the store opens.

const demoDocument = readFileSync(resolve(__dirname, '../model/testdata/branch_demo.json'), 'utf8');
const stamp = '2026-12-16T12:00:00Z';

let core: Core;

beforeEach(async () => {
  core = await loadCore();
});

afterEach(() => {
  core.dispose();
});

const loaded = (): LadderProgram => {
  const program = core.engine.getProgram();
  if (program === undefined) throw new Error('no program');
  return program;
};

/** A file whose stream hands over `chunk` bytes at a time, announced as `size` bytes long. */
function chunked(bytes: Uint8Array, chunk: number, size = bytes.length): PlcopenSource {
  return {
    size,
    stream: () =>
      new ReadableStream<Uint8Array<ArrayBuffer>>({
        start(controller) {
          for (let at = 0; at < bytes.length; at += chunk) controller.enqueue(bytes.slice(at, at + chunk));
          controller.close();
        },
      }),
  };
}

const fileOf = (text: string | Uint8Array<ArrayBuffer>) => new Blob([text]);

/** The listing of a file read as the page reads it, the file closed after. */
async function pousOf(file: PlcopenSource): Promise<PouListing | Refusal> {
  const read = await core.exchange.read(file);
  if (isRefusal(read)) return read;
  try {
    return read.pous(1);
  } finally {
    read.close();
  }
}

function importedOf(listing: PouListing | Refusal) {
  const imported = isRefusal(listing) ? listing : listing.imported;
  if (imported === undefined || isRefusal(imported)) throw new Error(`not imported: ${JSON.stringify(imported)}`);
  return imported;
}

async function fileText(result: PlcopenExportResult | { readonly error: string }): Promise<string> {
  if (isRefusal(result)) throw new Error(result.error);
  return result.file.text();
}

describe('PLCopen export', () => {
  it.each([
    ['Branch Demo', () => demoDocument],
    ['a generated program of every kind', () => JSON.stringify(generatedProgram(40))],
  ])('the loaded program, %s, gives the bytes its document gives', async (_, document) => {
    core.engine.loadProgram(JSON.parse(document()) as LadderProgram);
    const program = loaded();
    let documentAsked = false;
    const fromEngine = await fileText(
      core.exchange.export(
        program,
        () => {
          documentAsked = true;
          return '';
        },
        stamp,
      ),
    );
    expect(documentAsked).toBe(false);
    // A copy of the same records is not the loaded program: it goes through its document.
    const copy = structuredClone(program);
    const fromDocument = await fileText(core.exchange.export(copy, () => core.documents.write(copy), stamp));
    expect(fromEngine).toBe(fromDocument);
    expect(fromEngine).toContain(`<pou name="${program.name.replace(/\W/g, '_')}"`);
  });

  it('a program other than the loaded one is exported from its document, a broken one refused', async () => {
    core.engine.loadProgram(JSON.parse(demoDocument) as LadderProgram);
    const other = generatedProgram(3);
    const text = await fileText(core.exchange.export(other, () => JSON.stringify(other), stamp));
    expect(text).toContain('<pou name="Generated"');
    expect(core.exchange.export(other, () => '{', stamp)).toEqual({ error: expect.any(String) });
  });
});

describe('PLCopen import of a file read into the core', () => {
  it('a file exported by Rungwerk opens as the program it was', async () => {
    const program = JSON.parse(demoDocument) as LadderProgram;
    const text = await fileText(core.exchange.export(program, () => demoDocument, stamp));
    const listing = await pousOf(fileOf(text));
    if (isRefusal(listing)) throw new Error(listing.error);
    expect(listing.pous).toEqual([{ name: program.name.replace(/\W/g, '_'), languages: 'LD', importable: true }]);
    const imported = listing.imported;
    if (imported === undefined || isRefusal(imported)) throw new Error('not imported');
    expect(imported.document).toBe(demoDocument);
    expect(imported.notImported).toEqual([]);
    // The store opens it as a reading already made: the program the page parsed is the one that
    // is loaded, with no second copy crossing from the core.
    const reading = core.documents.read(imported.document);
    if ('error' in reading) throw new Error(reading.error);
    expect(core.documents.write(reading.program)).toBe(demoDocument);
    core.engine.loadProgram(reading.program);
    expect(core.engine.getProgram()).toBe(reading.program);
  });

  it('a refused import leaves the reading before it to be opened', async () => {
    const first = core.documents.read(demoDocument);
    if ('error' in first) throw new Error(first.error);
    expect(isRefusal(await pousOf(fileOf('<a>')))).toBe(true);
    core.engine.loadProgram(first.program);
    expect(core.engine.getProgram()).toBe(first.program);
  });

  it('a file of many pieces comes back whole: exported and imported, the program is the same', async () => {
    const program = generatedProgram(2_500);
    const document = core.documents.write(program);
    const exported = core.exchange.export(program, () => document, stamp);
    if (isRefusal(exported)) throw new Error(exported.error);
    // The core hands over a piece of a few megabytes at a time.
    expect(exported.file.size).toBeGreaterThan(20 * 2 ** 20);
    // Read as the page reads a file: a chunk of 64 KiB at a time.
    expect(importedOf(await pousOf(exported.file)).document).toBe(document);
  });

  it.each([
    [
      'bytes that are not UTF-8',
      new Uint8Array([0x3c, 0x61, 0x3e, 0xff, 0x3c, 0x2f, 0x61, 0x3e]),
      'not XML: the text is not UTF-8 at byte 3',
    ],
    [
      'nesting never closed',
      new TextEncoder().encode('<a>'.repeat(100_000)),
      'elements are nested deeper than 64 levels',
    ],
    ['another namespace', new TextEncoder().encode('<project xmlns="urn:other"/>'), 'not a PLCopen XML file'],
  ])('%s: refused with what and where', async (_, bytes, reason) => {
    const listing = await pousOf(fileOf(bytes));
    expect(isRefusal(listing) && listing.error).toContain(reason);
  });

  it.each([1, 1000, 65_536])('chunks of %i bytes, at any boundary, give the file as it is', async (chunk) => {
    const text = await fileText(
      core.exchange.export(JSON.parse(demoDocument) as LadderProgram, () => demoDocument, stamp),
    );
    const bytes = new TextEncoder().encode(text);
    expect(importedOf(await pousOf(chunked(bytes, chunk))).document).toBe(demoDocument);
  });

  it('a file that changed while it was read, or cannot be read, is refused and changes nothing', async () => {
    const first = core.documents.read(demoDocument);
    if ('error' in first) throw new Error(first.error);
    const bytes = new TextEncoder().encode(
      await fileText(core.exchange.export(first.program, () => demoDocument, stamp)),
    );
    const failing: PlcopenSource = {
      size: bytes.length,
      stream: () =>
        new ReadableStream<Uint8Array<ArrayBuffer>>({
          start(controller) {
            controller.enqueue(bytes.slice(0, 1000));
            controller.error(new Error('the disk is gone'));
          },
        }),
    };
    const cases: [string, PlcopenSource, string][] = [
      [
        'longer',
        chunked(bytes, 1000, bytes.length - 1),
        `the file changed while it was read: ${bytes.length} bytes instead of ${bytes.length - 1}`,
      ],
      [
        'shorter',
        chunked(bytes.slice(0, -1), 1000, bytes.length),
        `the file changed while it was read: ${bytes.length - 1} bytes instead of ${bytes.length}`,
      ],
      ['failing', failing, 'the file could not be read: the disk is gone'],
    ];
    for (const [what, file, message] of cases) {
      expect(await pousOf(file), what).toEqual({ error: message });
    }
    core.engine.loadProgram(first.program);
    expect(core.engine.getProgram()).toBe(first.program);
  });

  it('a file too large is refused before a byte of it is read', async () => {
    let streamed = false;
    const huge: PlcopenSource = {
      size: 2 ** 40,
      stream: () => {
        streamed = true;
        return new Blob([]).stream();
      },
    };
    expect(await pousOf(huge)).toEqual({ error: 'the file is larger than 256 MiB' });
    expect(await pousOf({ ...huge, size: 256 * 2 ** 20 + 1 })).toEqual({ error: 'the file is larger than 256 MiB' });
    expect(streamed).toBe(false);
  });

  it('a file of several POUs is read and parsed once for the POUs chosen from it', async () => {
    const read = await core.exchange.read(
      fileOf(readFileSync(resolve(__dirname, '../exchange/testdata/tall_rail.xml'))),
    );
    if (isRefusal(read)) throw new Error(read.error);
    const listing = read.pous(1);
    expect(listing).toEqual({
      pous: [
        { name: 'Conveyor', languages: 'LD', importable: true },
        { name: 'Helper', languages: 'ST', importable: false },
      ],
    });
    const conveyor = read.importPou('Conveyor', 1);
    if (isRefusal(conveyor)) throw new Error(conveyor.error);
    expect((JSON.parse(conveyor.document) as LadderProgram).rungs).toHaveLength(3);
    expect(read.importPou('Helper', 1)).toEqual({ error: expect.stringContaining('Helper') });
    expect(read.importPou('Conveyor', 1)).toEqual(conveyor);
    read.close();
    read.close();
  });

  it('the module memory a file took is used again for the next file once it is closed', async () => {
    // Two POUs of eight megabytes each: the user is asked which, and imports one.
    const program = generatedProgram(1_000);
    const document = core.documents.write(program);
    const text = await fileText(core.exchange.export(program, () => document, stamp));
    const pou = text.slice(text.indexOf('<pou name="Generated"'), text.lastIndexOf('</pou>') + '</pou>'.length);
    const file = fileOf(text.replace(pou, pou + pou.replace('<pou name="Generated"', '<pou name="Copy"')));
    const sizes: number[] = [];
    for (let round = 0; round < 5; round += 1) {
      const read = await core.exchange.read(file);
      if (isRefusal(read)) throw new Error(read.error);
      const listing = read.pous(1);
      expect(!isRefusal(listing) && listing.pous.map((p) => p.name)).toEqual(['Generated', 'Copy']);
      expect(importedOf({ pous: [], imported: read.importPou('Copy', 1) }).document).toContain('"name": "Copy"');
      read.close();
      sizes.push(core.footprint().wasmBytes);
    }
    expect(file.size).toBeGreaterThan(16 * 2 ** 20);
    // The reader keeps the program of the latest import until the next one is read: from the
    // second file on, what one took is there for the next.
    expect(sizes.slice(2)).toEqual([sizes[1], sizes[1], sizes[1]]);
  });
});
