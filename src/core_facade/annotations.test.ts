import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { loadCore, type Core } from './core';
import type { LadderProgram } from './records';

// The annotation functions across the boundary: comments and symbols arrive in the published
// program, refusals come back as text, CSV bytes cross unchanged, and the demo's document stays
// as it was until something is added.

const demoDocument = readFileSync(resolve(__dirname, '../model/testdata/branch_demo.json'), 'utf8');

let core: Core;

beforeEach(async () => {
  core = await loadCore();
  core.engine.commands.loadDemoProgram();
});

afterEach(() => core.dispose());

const program = (): LadderProgram => core.engine.getProgram()!;

describe('annotations through the core', () => {
  it('a rung comment and the enabled switch are edits of the history, written after the rung keys', () => {
    const annotations = core.engine.annotations;
    const untouched = program().rungs[1];
    expect(annotations.setRungComment(0, 'Starts the line\nwhen both are pressed')).toBe(true);
    expect(program().rungs[0]!.comment).toBe('Starts the line\nwhen both are pressed');
    expect(program().rungs[1]).toBe(untouched);
    expect(annotations.setRungComment(0, 'Starts the line\nwhen both are pressed')).toBe(false);
    expect(annotations.setRungEnabled(0, false)).toBe(true);
    expect(core.engine.commands.history().undo).toBe('Disable Rung');
    const written = core.documents.write(program());
    expect(written).toContain('"series": [');
    expect(written.indexOf('"comment"')).toBeGreaterThan(written.indexOf('"series"'));
    core.engine.commands.undo();
    core.engine.commands.undo();
    expect(core.documents.write(program())).toBe(demoDocument);
  });

  it('symbols are set, refused with a reason, renamed with their address and undone in one step', () => {
    const annotations = core.engine.annotations;
    expect(annotations.setSymbol('I:0/0', 'START_PB', 'Start push button')).toBeUndefined();
    expect(program().symbols).toEqual([{ address: 'I:0/0', name: 'START_PB', description: 'Start push button' }]);
    expect(annotations.setSymbol('I:0/1', 'START_PB', '')).toBe('The name "START_PB" is already the name of I:0/0.');
    expect(annotations.renameAddress('I:0/0', 'I:0/1')).toMatch(
      /^The address "I:0\/1" is already in use \(rung \d+\)\.$/,
    );
    expect(annotations.renameAddress('I:0/0', 'I:7/0')).toBeUndefined();
    expect(program().symbols?.[0]?.address).toBe('I:7/0');
    expect(JSON.stringify(program().rungs)).not.toContain('"I:0/0"');
    expect(core.engine.commands.history().undo).toBe('Rename Address');
    core.engine.commands.undo();
    expect(program().symbols?.[0]?.address).toBe('I:0/0');
    expect(JSON.stringify(program().rungs)).toContain('"I:0/0"');
  });

  it('a rename onto an address in use is a merge, asked for first and undone in one step', () => {
    const annotations = core.engine.annotations;
    annotations.setSymbol('I:0/0', 'START', '');
    expect(annotations.renameWouldMerge('I:0/0', 'I:0/1')).toBe(true);
    expect(annotations.renameWouldMerge('I:0/0', 'I:7/0')).toBe(false);
    const before = program();
    expect(annotations.mergeAddress('I:0/0', 'I:0/1')).toBeUndefined();
    expect(JSON.stringify(program().rungs)).not.toContain('"I:0/0"');
    expect(program().symbols).toEqual([{ address: 'I:0/1', name: 'START', description: '' }]);
    expect(core.engine.commands.history().undo).toBe('Merge Address');
    expect(annotations.mergeAddress('I:0/1', 'START')).toBe('"START" is the name of I:0/1.');
    core.engine.commands.undo();
    expect(program()).toEqual(before);
  });

  it('CSV goes out and comes back as the same table; broken bytes change nothing and name the line', () => {
    const annotations = core.engine.annotations;
    annotations.setSymbol('I:0/0', 'START', 'Start, "green"');
    annotations.setSymbol('Q:0/0', 'LAMP', 'Lampe ✓');
    const csv = annotations.symbolCsv();
    expect(csv).toBe('address,name,description\r\nI:0/0,START,"Start, ""green"""\r\nQ:0/0,LAMP,Lampe ✓\r\n');
    const before = program().symbols;
    annotations.setSymbol('I:0/0', '', '');
    annotations.setSymbol('Q:0/0', '', '');
    expect(program().symbols).toBeUndefined();
    expect(annotations.importSymbolCsv(new TextEncoder().encode(csv))).toBeUndefined();
    expect(program().symbols).toEqual(before);

    const latin1 = new Uint8Array([...new TextEncoder().encode('address,name,description\nI:0/5,CAF,'), 0xe9, 0x0a]);
    const held = program();
    expect(annotations.importSymbolCsv(latin1)).toBe('line 2: the text is not UTF-8');
    expect(annotations.importSymbolCsv('name,address\n')).toBe('line 1: the header must be "address,name,description"');
    expect(program()).toBe(held);
  });
});
