import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { generatedProgram } from '../testing/generated_program';
import { loadCore, type Core } from './core';
import { isRefusal, type PlcopenExportResult } from './plcopen_exchange';
import type { LadderProgram } from './records';

// The PLCopen XML exchange through the module as the page loads it: the engine's loaded program
// exports without its document, to the same bytes; a file crosses as its bytes and the imported
// program comes back as a reading the store opens.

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

describe('PLCopen import from the file bytes', () => {
  it('a file exported by Rungwerk opens as the program it was', async () => {
    const program = JSON.parse(demoDocument) as LadderProgram;
    const text = await fileText(core.exchange.export(program, () => demoDocument, stamp));
    const listing = core.exchange.pous(new TextEncoder().encode(text), 1);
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

  it('a refused import leaves the reading before it to be opened', () => {
    const first = core.documents.read(demoDocument);
    if ('error' in first) throw new Error(first.error);
    expect(isRefusal(core.exchange.pous(new TextEncoder().encode('<a>'), 1))).toBe(true);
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
    const listing = core.exchange.pous(new Uint8Array(await exported.file.arrayBuffer()), 1);
    const imported = isRefusal(listing) ? listing : listing.imported;
    if (imported === undefined || isRefusal(imported)) throw new Error('not imported');
    expect(imported.document).toBe(document);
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
  ])('%s: refused with what and where', (_, bytes, reason) => {
    const listing = core.exchange.pous(bytes, 1);
    expect(isRefusal(listing) && listing.error).toContain(reason);
  });
});
