import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import createCoreModule from 'rungwerk-core-module';
import coreWasmBase64 from 'rungwerk-core-wasm';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { bytesFromBase64 } from './base64_bytes';
import { loadCore, type Core } from './core';
import { PublishedProgram } from './published_program';
import type { BranchElement, GateElement, LadderProgram } from './records';

// A document read, stored and loaded the way the program store opens one: the core reads it
// once, and the page's parse of its canonical text is the program it then holds, numbered as if
// it had crossed as text, so that every edit, clipboard and branch command finds its records.

const demoDocument = readFileSync(resolve(__dirname, '../model/testdata/branch_demo.json'), 'utf8');

let core: Core;

beforeEach(async () => {
  core = await loadCore();
});

afterEach(() => core.dispose());

const programOf = (c: Core): LadderProgram => {
  const program = c.engine.getProgram();
  if (program === undefined) throw new Error('no program');
  return program;
};

const read = (text: string | Uint8Array): LadderProgram => {
  const reading = core.documents.read(text);
  if ('error' in reading) throw new Error(reading.error);
  return reading.program;
};

/** Branch Demo with symbols (a list held whole), a rung comment, a gate's inputs and tests. */
const annotatedDocument = (): string => {
  const demo = JSON.parse(demoDocument) as LadderProgram;
  return JSON.stringify({
    ...demo,
    rungs: [
      { ...demo.rungs[0]!, comment: 'Start' },
      ...demo.rungs.slice(1),
      {
        id: 'rung-gate',
        enabled: true,
        series: [{ type: 'gate', gateType: 'AND', inputs: ['I:1/0', 'I:1/1'], outputAddress: 'Q:1/0' }],
      },
    ],
    symbols: [{ address: 'I:0/0', name: 'START', description: 'Start button' }],
    tests: [{ name: 'starts', steps: [{ scan: 1, setInput: 'I:0/0', value: true }] }],
  });
};

/** Every object and array in the value, depth first. */
function* objectsIn(value: unknown): Generator<object> {
  if (typeof value !== 'object' || value === null) return;
  yield value;
  for (const item of Object.values(value)) yield* objectsIn(item);
}

describe('a document read and then loaded', () => {
  it('is held as the very program the reading gave, frozen throughout and numbered on both sides', () => {
    const program = read(annotatedDocument());
    core.engine.loadProgram(program);
    expect(programOf(core)).toBe(program);
    expect([...objectsIn(program)].every((object) => Object.isFrozen(object))).toBe(true);
    // 1 program, 5 rungs, 23 + 1 elements, the symbols list.
    expect(core.footprint()).toMatchObject({ pageRecords: 1 + 5 + 24 + 1, coreRecords: 1 + 5 + 24 + 1 });
    expect(core.engine.isModified()).toBe(false);
    expect(core.documents.write(program)).toBe(core.documents.write({ ...program }));
  });

  it('edits, the clipboard, branch moves and symbols find its records, and untouched ones stay', () => {
    const program = read(annotatedDocument());
    core.engine.loadProgram(program);
    const branch = program.rungs[1]!.series[1] as BranchElement;
    const inPath = branch.paths[1]![0]!;
    expect(JSON.parse(core.engine.clipboard.element(inPath))).toMatchObject(inPath);

    const gate = program.rungs[4]!.series[0] as GateElement;
    const place = { rungIdx: 4, elIdx: 0, element: gate };
    const updated = core.engine.commands.updateElement(place, { ...gate, outputAddress: 'Q:1/1' });
    expect(updated).toBe(programOf(core).rungs[4]!.series[0]);
    expect(programOf(core).rungs.slice(0, 4)).toEqual(program.rungs.slice(0, 4));
    programOf(core)
      .rungs.slice(0, 4)
      .forEach((rung, index) => expect(rung).toBe(program.rungs[index]));
    expect(programOf(core).symbols).toBe(program.symbols);

    expect(core.engine.branches.takeOutOfBranch({ rungIdx: 1, elIdx: 1, element: inPath }, 'left')).toBe(true);
    expect(programOf(core).rungs[1]!.series[1]).toBe(inPath);
    expect(core.engine.annotations.setSymbol('I:0/1', 'STOP', 'Stop button')).toBeUndefined();
    expect(programOf(core).symbols).toEqual([
      ...program.symbols!,
      { address: 'I:0/1', name: 'STOP', description: 'Stop button' },
    ]);

    expect(core.engine.commands.undo()).toBe(true);
    expect(core.engine.commands.undo()).toBe(true);
    expect(core.engine.commands.undo()).toBe(true);
    expect(programOf(core)).toEqual(program);
    expect(core.footprint().pageRecords).toBe(core.footprint().coreRecords);
  });

  it('read from bytes or from text that is not canonical, writes as the canonical document', () => {
    const canonical = core.documents.write(read(demoDocument));
    const spaced = JSON.stringify(JSON.parse(demoDocument), null, 7);
    for (const text of [spaced, new TextEncoder().encode(spaced)]) {
      const program = read(text);
      expect(core.documents.write(program)).toBe(canonical);
      core.engine.loadProgram(program);
      expect(programOf(core)).toBe(program);
      expect(core.documents.write(program)).toBe(canonical);
    }
  });
});

describe('readings that are not the latest', () => {
  it('a reading displaced by another, or by a refused text, still loads, as a copy', () => {
    const first = read(demoDocument);
    const second = read(annotatedDocument());
    expect(core.documents.read('{"name": 1}')).toMatchObject({ error: expect.any(String) });
    for (const program of [first, second]) {
      core.engine.loadProgram(program);
      expect(programOf(core)).toEqual(program);
      expect(programOf(core)).not.toBe(program);
      expect(core.footprint().pageRecords).toBe(core.footprint().coreRecords);
    }
  });

  it('the same canonical text read again is the same program; the text of the loaded program gives a copy to load', () => {
    const document = core.documents.write(read(annotatedDocument()));
    const program = read(document);
    expect(read(document)).toBe(program);
    core.engine.loadProgram(program);
    expect(programOf(core)).toBe(program);

    read(demoDocument);
    const copy = read(document);
    expect(copy).not.toBe(program);
    expect(copy).toEqual(program);
    expect(core.documents.write(copy)).toBe(document);
    core.engine.loadProgram(copy);
    expect(programOf(core)).toBe(copy);
    expect(core.footprint().pageRecords).toBe(core.footprint().coreRecords);
    expect(JSON.parse(core.engine.clipboard.element(copy.rungs[0]!.series[0]!))).toMatchObject(
      copy.rungs[0]!.series[0]!,
    );

    // Once the engine holds another program, its text is read anew.
    core.engine.renameProgram('Renamed');
    const again = read(document);
    expect(again).not.toBe(copy);
    expect(again).toEqual(copy);
  });
});

describe('the core numbers a program for the page only when the counts agree', () => {
  it('another count changes nothing, and the program still crosses as text', async () => {
    const raw = await createCoreModule({ wasmBinary: bytesFromBase64(coreWasmBase64) });
    const session = new raw.EngineSession({ notify() {}, startTimer() {}, cancelTimer() {} });
    try {
      session.loadDemoProgram();
      // Branch Demo: 1 program, 4 rungs, 23 elements.
      for (const count of [27, 29, -1, Number.NaN]) expect(raw.adoptPublication(session, count)).toBe(0);
      expect(session.publishedRecords()).toBe(0);
      expect(session.header()[2]).toBe(1);
      expect(new PublishedProgram().apply(session.programText())).toEqual(JSON.parse(demoDocument));

      session.loadDemoProgram();
      const first = raw.adoptPublication(session, 28);
      expect(first).toBeGreaterThan(0);
      expect(session.publishedRecords()).toBe(28);
      expect(session.header()[2]).toBe(0);
    } finally {
      session.delete();
    }
  });
});
