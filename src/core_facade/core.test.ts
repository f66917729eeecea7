import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadCore, ProgramRejected, type Core } from './core';
import type { BranchElement, LadderProgram, Rung } from './records';

// The boundary as the page uses it: the module loads in node, programs cross with their shared
// records kept, scans cross as table values, and nothing is left behind.

const demoDocument = readFileSync(resolve(__dirname, '../model/testdata/branch_demo.json'), 'utf8');

let core: Core;

beforeEach(async () => {
  core = await loadCore();
});

afterEach(() => {
  core.dispose();
  vi.useRealTimers();
});

const programOf = (c: Core): LadderProgram => {
  const program = c.engine.getProgram();
  if (program === undefined) throw new Error('no program');
  return program;
};

const branchAt = (rung: Rung, index: number) => rung.series[index] as BranchElement;

describe('the core module in node', () => {
  it('answers from C++ and starts with no program and a stopped engine', () => {
    expect(core.version).toBe('0.1.0');
    expect(core.engine.getProgram()).toBeUndefined();
    expect(core.engine.getState()).toMatchObject({ cycle: 0, running: false });
    expect(core.engine.getState().outputs.size).toBe(0);
  });

  it('hands over "Branch Demo" as plain frozen records shaped like its document', () => {
    core.engine.commands.loadDemoProgram();
    const program = programOf(core);
    expect(program).toEqual(JSON.parse(demoDocument));
    expect(Object.isFrozen(program.rungs[1])).toBe(true);
    expect(Object.isFrozen(branchAt(program.rungs[1]!, 1).paths[2])).toBe(true);
    expect(core.documents.write(program)).toBe(demoDocument);
  });
});

describe('edits keep every untouched record the same object', () => {
  it('Add Element renews only the target rung, and applies the coil-last rule', () => {
    core.engine.commands.loadDemoProgram();
    const before = programOf(core);
    expect(core.engine.commands.addElement('contact-no', 0, 1765432100000)).toBe(true);
    const after = programOf(core);
    expect(after).not.toBe(before);
    expect(after.rungs[0]).not.toBe(before.rungs[0]);
    expect(after.rungs.slice(1)).toEqual(before.rungs.slice(1));
    after.rungs.slice(1).forEach((rung, index) => expect(rung).toBe(before.rungs[index + 1]));
    expect(after.rungs[0]!.series.map((element) => element.type)).toEqual(['contact', 'contact', 'coil']);
    expect(after.rungs[0]!.series[0]).toBe(before.rungs[0]!.series[0]);
    expect(after.rungs[0]!.series[2]).toBe(before.rungs[0]!.series[1]);
  });

  it('an update inside a branch path renews only that path', () => {
    core.engine.commands.loadDemoProgram();
    const before = programOf(core);
    const branch = branchAt(before.rungs[1]!, 1);
    const shown = branch.paths[1]![1]!;
    const changed = { ...shown, address: 'I:7/7' };
    const placed = core.engine.commands.updateElement({ rungIdx: 1, elIdx: 1, element: shown }, changed);
    const after = branchAt(programOf(core).rungs[1]!, 1);
    expect(placed).toEqual(changed);
    expect(after.paths[1]![1]).toBe(placed);
    expect(after.paths[1]![0]).toBe(branch.paths[1]![0]);
    // Paths are lists, not records: their elements are the ones shared.
    for (const p of [0, 2]) after.paths[p]!.forEach((element, k) => expect(element).toBe(branch.paths[p]![k]));
    expect(programOf(core).rungs[0]).toBe(before.rungs[0]);
    // The old instruction is gone: updating it again reaches nothing.
    expect(core.engine.commands.updateElement({ rungIdx: 1, elIdx: 1, element: shown }, changed)).toBeUndefined();
  });

  it('refuses an element the core cannot take and keeps the program', () => {
    core.engine.commands.loadDemoProgram();
    const before = programOf(core);
    const shown = before.rungs[0]!.series[0]!;
    const broken = { type: 'branch', id: 'b', logic: 'OR' } as unknown as typeof shown;
    expect(() => core.engine.commands.updateElement({ rungIdx: 0, elIdx: 0, element: shown }, broken)).toThrow(
      ProgramRejected,
    );
    expect(programOf(core)).toBe(before);
  });

  it('an edit of an instruction keeps the symbols list the same object; a symbol change renews it', () => {
    core.engine.commands.loadDemoProgram();
    expect(core.engine.annotations.setSymbol('I:0/0', 'START', 'Start button')).toBeUndefined();
    expect(core.engine.annotations.setSymbol('I:0/1', 'STOP', '')).toBeUndefined();
    const before = programOf(core);
    const symbols = before.symbols!;
    expect(Object.isFrozen(symbols)).toBe(true);
    expect(Object.isFrozen(symbols[0])).toBe(true);

    const shown = before.rungs[0]!.series[0]!;
    core.engine.commands.updateElement({ rungIdx: 0, elIdx: 0, element: shown }, { ...shown, address: 'I:7/7' });
    const edited = programOf(core);
    expect(edited.rungs[0]).not.toBe(before.rungs[0]);
    expect(edited.symbols).toBe(symbols);

    expect(core.engine.annotations.setSymbol('I:0/1', 'STOP', 'Stop button')).toBeUndefined();
    const described = programOf(core).symbols!;
    expect(described).not.toBe(symbols);
    expect(described).toEqual([symbols[0], { address: 'I:0/1', name: 'STOP', description: 'Stop button' }]);
    expect(Object.isFrozen(described[1])).toBe(true);
    expect(programOf(core).rungs[0]).toBe(edited.rungs[0]);

    // Back to the list as it was (a list the page no longer holds), then to none at all.
    expect(core.engine.commands.undo()).toBe(true);
    expect(programOf(core).symbols).toEqual(symbols);
    core.engine.commands.loadDemoProgram();
    expect(programOf(core).symbols).toBeUndefined();
    expect(core.footprint().pageRecords).toBe(core.footprint().coreRecords);
  });

  it('holds only the records of the current program on both sides', () => {
    core.engine.commands.loadDemoProgram();
    for (let now = 1; now <= 200; now++) {
      core.engine.commands.addElement('timer-ton', 0, now);
      const program = programOf(core);
      core.engine.commands.deleteElement({ rungIdx: 0, elIdx: 0, element: program.rungs[0]!.series[0]! });
    }
    // Branch Demo: 1 program, 4 rungs, 23 elements; rung 1 kept the last timer and its coil.
    expect(core.footprint()).toMatchObject({ pageRecords: 1 + 4 + 23, coreRecords: 1 + 4 + 23 });
    // With symbols: their list as well, across edits of instructions and of symbols.
    core.engine.annotations.setSymbol('I:0/0', 'START', '');
    for (let n = 0; n < 50; n++) {
      core.engine.annotations.setSymbol('I:0/1', `STOP_${n}`, '');
      core.engine.commands.addElement('timer-ton', 0, n);
    }
    expect(core.footprint()).toMatchObject({
      pageRecords: 1 + 4 + 23 + 50 + 1,
      coreRecords: 1 + 4 + 23 + 50 + 1,
    });
  });
});

describe('running', () => {
  it('scans on the page interval and reads the tables the diagram shows', () => {
    vi.useFakeTimers();
    core.engine.commands.loadDemoProgram();
    const seen: boolean[] = [];
    core.engine.subscribe(() => seen.push(core.engine.getState().running));
    const stop = core.engine.start();
    expect(seen).toEqual([true]);
    vi.advanceTimersByTime(1000);
    const state = core.engine.getState();
    expect(state.cycle).toBe(10);
    expect([...state.outputs.keys()]).toEqual(['Q:0/0', 'Q:0/4', 'Q:0/5']);
    expect(state.outputs.get('Q:0/5')).toEqual({ address: 'Q:0/5', value: false, lastUpdated: 10 });
    expect(state.inputs.size).toBe(0);
    expect(state.previousInputs.get('Q:0/0')).toBe(false);

    stop();
    expect(core.engine.getState().running).toBe(false);
    vi.advanceTimersByTime(1000);
    expect(core.engine.getState().cycle).toBe(10);
  });

  it('a timer entry is its element with the running time, renewed only when that changes', () => {
    vi.useFakeTimers();
    const timer = { type: 'timer', timerType: 'TON', instanceId: 'T1', preset: 1000, accumulated: 0 };
    const coil = { type: 'coil', coilType: 'OUTPUT', address: 'Q' };
    core.engine.loadProgram({ name: 'T', cycleTime: 100, rungs: [{ id: 'r', enabled: true, series: [timer, coil] }] });
    core.engine.start();
    vi.advanceTimersByTime(500);
    const timers = core.engine.getState().timers;
    const first = timers.get('T1');
    expect(first).toEqual({ ...timer, accumulated: 500 });
    expect(timers.get('T1')).toBe(first);
    vi.advanceTimersByTime(100);
    expect(timers.get('T1')).toEqual({ ...timer, accumulated: 600 });
    expect(core.engine.getState().outputs.get('Q')).toEqual({ address: 'Q', value: false, lastUpdated: 6 });
  });

  it('the previous values follow a key that enters ahead of the others', () => {
    vi.useFakeTimers();
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const rung = (id: string, element: object) => ({ id, enabled: true, series: [element] });
    core.engine.loadProgram({
      name: 'P',
      cycleTime: 100,
      rungs: [
        // Reads Q2 before any scan wrote it: fails once, then writes memory M from scan 2 on.
        rung('a', { type: 'move', source: 'Q2', destination: 'M' }),
        rung('b', { type: 'coil', coilType: 'OUTPUT', address: 'Q1' }),
        rung('c', { type: 'coil', coilType: 'OUTPUT', address: 'Q2' }),
      ],
    } as unknown as LadderProgram);
    core.engine.start();
    const previous = core.engine.getState().previousInputs;
    vi.advanceTimersByTime(200);
    expect([...previous]).toEqual([
      ['Q1', true],
      ['Q2', true],
    ]);
    vi.advanceTimersByTime(100);
    // Memory comes before the outputs in the previous values.
    expect([...previous]).toEqual([
      ['M', true],
      ['Q1', true],
      ['Q2', true],
    ]);
    expect(errors).toHaveBeenCalledTimes(1);
    errors.mockRestore();
  });

  it('an edit while running stops the run, empties the tables and keeps the cycle', () => {
    vi.useFakeTimers();
    core.engine.commands.loadDemoProgram();
    const outputs = core.engine.getState().outputs;
    core.engine.start();
    vi.advanceTimersByTime(500);
    expect(outputs.size).toBe(3);
    core.engine.commands.addRung(1765432100000);
    const state = core.engine.getState();
    expect(state).toMatchObject({ running: false, cycle: 5 });
    expect(state.outputs).toBe(outputs);
    expect(outputs.size).toBe(0);
    expect(state.timers.size).toBe(0);
    vi.advanceTimersByTime(500);
    expect(core.engine.getState().cycle).toBe(5);
    expect(programOf(core).rungs).toHaveLength(5);
  });

  it('a listener that throws is reported and the engine goes on', () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    core.engine.subscribe(() => {
      throw new Error('listener broke');
    });
    core.engine.commands.loadDemoProgram();
    core.engine.commands.addRung(1);
    expect(errors).toHaveBeenCalledTimes(2);
    expect(programOf(core).rungs).toHaveLength(5);
    errors.mockRestore();
  });
});

describe('driving the simulation by hand', () => {
  it('sets, toggles and clears inputs and sets memory, each with one notification and no reload', () => {
    core.engine.commands.loadDemoProgram();
    const program = programOf(core);
    const listener = vi.fn();
    core.engine.subscribe(listener);
    const { simulation } = core.engine;
    simulation.toggleInput('I:0/0');
    simulation.setInput('X', 7.5, 12);
    simulation.setInput('X', 3); // keeps the raw value
    simulation.setMemory('N7:0', -2);
    simulation.setMemory('B3:0', true);
    expect(listener).toHaveBeenCalledTimes(5);
    const state = core.engine.getState();
    expect([...state.inputs.values()]).toEqual([
      { address: 'I:0/0', value: true },
      { address: 'X', value: 3, rawValue: 12 },
    ]);
    expect([...state.memory.values()]).toEqual([
      { address: 'N7:0', value: -2 },
      { address: 'B3:0', value: true },
    ]);
    simulation.clearInputs();
    expect(state.inputs.size).toBe(0);
    expect(state.memory.size).toBe(2);
    expect(core.engine.getProgram()).toBe(program);
  });

  it("hands over each counter's result as the engine has it: not done while its reset is active", () => {
    const { simulation } = core.engine;
    core.engine.loadProgram({
      name: 'Counter',
      cycleTime: 100,
      rungs: [
        {
          id: 'r',
          enabled: true,
          series: [
            { type: 'contact', contactType: 'NO', address: 'I1' },
            { type: 'counter', counterType: 'CTD', instanceId: 'C1', preset: 5, current: 0, resetAddress: 'R1' },
          ],
        },
      ],
    });
    expect(simulation.counterDone('C1')).toBeUndefined();
    simulation.toggleInput('R1');
    simulation.step();
    // A count of 0 would make a down counter done; the reset decides.
    expect(core.engine.getState().counters.get('C1')?.current).toBe(0);
    expect(simulation.counterDone('C1')).toBe(false);
    simulation.toggleInput('R1');
    simulation.step();
    expect(simulation.counterDone('C1')).toBe(true);
  });

  it('a step scans once while stopped and pauses until a start or a load', () => {
    core.engine.commands.loadDemoProgram();
    const { simulation } = core.engine;
    for (const address of ['I:0/9', 'I:1/0']) simulation.toggleInput(address);
    expect(simulation.isPaused()).toBe(false);
    simulation.step();
    simulation.step();
    expect(core.engine.getState()).toMatchObject({ cycle: 2, running: false });
    expect(simulation.isPaused()).toBe(true);
    expect(core.engine.getState().timers.get('T4:0')?.accumulated).toBe(200);
    expect(simulation.timerStatus('T4:0')).toEqual({ enabled: true, timing: true, done: false });
    expect(simulation.timerStatus('T9')).toBeUndefined();

    const stop = core.engine.start();
    expect(simulation.isPaused()).toBe(false);
    simulation.step(); // does nothing while running
    expect(core.engine.getState().cycle).toBe(2);
    stop();
    simulation.step();
    expect(simulation.isPaused()).toBe(true);
    core.engine.commands.loadDemoProgram();
    expect(simulation.isPaused()).toBe(false);
  });

  it('scan settings are a program edit: kept in place, added last, refused when not a positive number', () => {
    core.engine.commands.loadDemoProgram();
    const before = programOf(core);
    const { commands } = core.engine;
    expect(commands.setScanSettings({ cycleTime: 100 })).toBe(false);
    expect(commands.setScanSettings({ cycleTime: 0 })).toBe(false);
    expect(commands.setScanSettings({ cycleTime: Number.NaN })).toBe(false);
    expect(programOf(core)).toBe(before);
    expect(commands.setScanSettings({ cycleTime: 50 })).toBe(true);
    expect(commands.setScanSettings({ integerMode: true })).toBe(true);
    const after = programOf(core);
    expect(Object.keys(after)).toEqual(['name', 'cycleTime', 'rungs', 'integerMode']);
    expect(after).toMatchObject({ cycleTime: 50, integerMode: true });
    after.rungs.forEach((rung, index) => expect(rung).toBe(before.rungs[index]));
  });
});

describe('program documents', () => {
  it('reads documents through the core and loads programs that did not come from it', () => {
    const reading = core.documents.read(demoDocument);
    if (!('program' in reading)) throw new Error(reading.error);
    core.engine.loadProgram({ ...reading.program, name: 'Copy' });
    expect(programOf(core).name).toBe('Copy');
    expect(core.documents.read('{"name": "x"}')).toEqual({ error: expect.stringContaining('cycleTime') });
  });

  // The shipped number layout: what the WebAssembly build writes must be what JavaScript writes.
  it.each([
    0.1,
    0.1 + 0.2,
    1e21,
    1.5e-7,
    -0,
    5e-324,
    1.7976931348623157e308,
    1e-7,
    1e-6,
    123456789012345680000,
    -2.5e-10,
  ])('writes %d as JSON.stringify does, and reads back the same double', (value) => {
    const text = core.documents.write({ name: 'N', cycleTime: value, rungs: [] });
    expect(/"cycleTime": ([^,\n]*)/.exec(text)?.[1]).toBe(JSON.stringify(value));
    const reading = core.documents.read(text);
    if (!('program' in reading)) throw new Error(reading.error);
    expect(reading.program.cycleTime).toBe(JSON.parse(JSON.stringify(value)));
  });

  it("reads the bytes of a file as they are: bad UTF-8 is refused with the reader's reason, not replaced", () => {
    const name = (bytes: number[]) =>
      new Uint8Array([
        ...new TextEncoder().encode('{"name": "'),
        ...bytes,
        ...new TextEncoder().encode('", "cycleTime": 100, "rungs": []}'),
      ]);
    expect(core.documents.read(name([0x47, 0xc3, 0xbc, 0x6e]))).toEqual({
      program: { name: 'Gün', cycleTime: 100, rungs: [] },
    });
    // A lone Latin-1 byte, as a file in another encoding has it; text would have turned it into U+FFFD.
    expect(core.documents.read(name([0x47, 0xfc, 0x6e]))).toEqual({ error: expect.stringContaining('invalid UTF-8') });
    expect(core.documents.read(new TextEncoder().encode('not json'))).toEqual({ error: expect.any(String) });
  });

  it('refuses a program it cannot read and keeps the loaded one', () => {
    core.engine.commands.loadDemoProgram();
    const before = programOf(core);
    const broken = { name: 'Broken', cycleTime: 100, rungs: [{ id: 'r', enabled: true }] } as unknown as LadderProgram;
    expect(() => core.engine.loadProgram(broken)).toThrow(ProgramRejected);
    expect(programOf(core)).toBe(before);
  });
});

describe('the edit history and the clipboard across the boundary', () => {
  it('undoes and redoes through the one history; loading a program starts it afresh', () => {
    const { commands } = core.engine;
    commands.loadDemoProgram();
    expect(commands.history()).toEqual({});
    commands.addRung(1765432100000);
    commands.deleteRung(0);
    expect(commands.history()).toEqual({ undo: 'Delete Rung' });
    expect(commands.undo()).toBe(true);
    expect(programOf(core).rungs.map((r) => r.id)).toEqual([
      'rung-demo-1',
      'rung-demo-2',
      'rung-demo-3',
      'rung-demo-4',
      'rung-1765432100000',
    ]);
    expect(commands.history()).toEqual({ undo: 'Add Rung', redo: 'Delete Rung' });
    expect(commands.redo()).toBe(true);
    expect(programOf(core).rungs).toHaveLength(4);
    core.engine.loadProgram(programOf(core));
    expect(commands.history()).toEqual({});
    expect(commands.undo()).toBe(false);
  });

  it('keeps a rename through undo and redo: the name is not a step of the history', () => {
    const { commands } = core.engine;
    commands.loadDemoProgram();
    commands.addRung(1765432100000);
    core.engine.renameProgram('Pump');
    expect(commands.undo()).toBe(true);
    expect(programOf(core)).toMatchObject({ name: 'Pump' });
    expect(programOf(core).rungs).toHaveLength(4);
    // Back to the program as loaded, under the name the store now has: nothing to save.
    expect(core.engine.isModified()).toBe(false);
    expect(core.documents.write(programOf(core))).toContain('"name": "Pump"');
    expect(commands.redo()).toBe(true);
    expect(programOf(core)).toMatchObject({ name: 'Pump' });
    expect(programOf(core).rungs).toHaveLength(5);
    expect(core.engine.isModified()).toBe(true);
  });

  it('copies a rung as its document text and pastes it back with a fresh id, or says why not', () => {
    const { commands } = core.engine;
    commands.loadDemoProgram();
    const text = core.engine.clipboard.rung(0);
    expect(JSON.parse(text)).toEqual(programOf(core).rungs[0]);
    expect(commands.paste(text, { rungIdx: 0 }, 1765432100000)).toBeUndefined();
    expect(programOf(core).rungs[1]).toMatchObject({
      id: 'rung-1765432100000',
      series: programOf(core).rungs[0]!.series,
    });
    expect(commands.history()).toEqual({ undo: 'Paste' });
    expect(commands.paste('[1, 2]', undefined, 1)).toBe(
      'The clipboard holds no instruction or rung: the text has neither "type" nor "series"',
    );
    expect(core.engine.clipboard.element(programOf(core).rungs[0]!.series[0]!)).toContain('"contactType": "NO"');
  });
});
