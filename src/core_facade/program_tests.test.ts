import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { loadCore, type Core } from './core';
import { bucketOf } from './trace';

// The program-tests boundary as the page uses it, against the real core module: the tests of a
// loaded document, a recording through the simulation calls, runs, and edits through the history.

const goldenDocument = readFileSync(resolve(__dirname, '../model/testdata/seal_in_with_tests.json'), 'utf8');

let core: Core;

beforeEach(async () => {
  core = await loadCore();
  const reading = core.documents.read(goldenDocument);
  if (!('program' in reading)) throw new Error(reading.error);
  core.engine.loadProgram(reading.program);
});

afterEach(() => core.dispose());

describe('the tests of the held program', () => {
  it('cross as typed steps and run in the core, each from a fresh load', () => {
    const tests = core.tests.list();
    expect(tests.map((test) => test.name)).toEqual(['Start seals in', 'Two pulses count to done']);
    expect(tests[0]!.steps[0]).toEqual({ scan: 1, action: 'setInput', address: 'I:0/0', value: true });
    expect(tests[0]!.steps[5]).toEqual({ scan: 4, action: 'expectTimerAccumulated', address: 'T4:0', value: 300 });
    const cycle = core.engine.getState().cycle;
    expect(core.tests.runAll()).toEqual([
      { name: 'Start seals in', verdict: 'passed', scans: 5 },
      { name: 'Two pulses count to done', verdict: 'passed', scans: 3 },
    ]);
    // The engine on screen ran nothing.
    expect(core.engine.getState().cycle).toBe(cycle);
    expect(core.engine.getState().outputs.size).toBe(0);
  });

  it('a failing run names the first mismatch; an impossible step names its place', () => {
    const [first, second] = core.tests.list();
    const wrong = { ...first!, steps: [{ scan: 3, action: 'expectOutput' as const, address: 'Q:0/0', value: true }] };
    const unused = { ...second!, steps: [{ scan: 1, action: 'setInput' as const, address: 'I:9/9', value: true }] };
    expect(core.tests.replace('Edit Test', [wrong, unused])).toBeUndefined();
    expect(core.tests.runAll()).toEqual([
      {
        name: 'Start seals in',
        verdict: 'failed',
        scans: 3,
        mismatch: {
          scan: 3,
          action: 'expectOutput',
          address: 'Q:0/0',
          expected: 'true',
          got: 'false',
          text: 'scan 3: Q:0/0 expected true, got false',
        },
      },
      {
        name: 'Two pulses count to done',
        verdict: 'invalid',
        scans: 0,
        problem: 'step 1 (scan 1): no instruction uses "I:9/9"',
      },
    ]);
  });

  it('edits go through the history, and a refused edit changes nothing', () => {
    const tests = core.tests.list();
    expect(core.tests.replace('Rename Test', [tests[1]!, tests[1]!])).toBe(
      'tests[1]: "name" "Two pulses count to done" is taken by an earlier test',
    );
    expect(core.tests.list()).toEqual(tests);
    expect(core.tests.replace('Delete Test', [])).toBeUndefined();
    expect(core.tests.list()).toEqual([]);
    expect(core.engine.getProgram()).not.toHaveProperty('tests');
    expect(core.engine.commands.history().undo).toBe('Delete Test');
    core.engine.commands.undo();
    expect(core.tests.list()).toEqual(tests);
  });
});

describe('a recording', () => {
  it('turns the simulation calls into steps at their scans and keeps the test under its name', () => {
    core.tests.startRecording();
    const { simulation } = core.engine;
    simulation.toggleInput('I:0/0');
    simulation.step();
    simulation.setInput('I:0/0', false);
    simulation.step();
    simulation.step();
    simulation.setMemory('I:0/1', 5);
    core.tests.expectNow(['Q:0/0']);
    expect(core.tests.recordedScans()).toBe(3);
    expect(core.tests.recordedSteps()).toEqual([
      { scan: 1, action: 'setInput', address: 'I:0/0', value: true },
      { scan: 2, action: 'setInput', address: 'I:0/0', value: false },
      { scan: 3, action: 'expectOutput', address: 'Q:0/0', value: true },
      { scan: 4, action: 'setMemory', address: 'I:0/1', value: 5 },
    ]);
    expect(core.tests.stopRecording('Start seals in')).toBe('a test named "Start seals in" exists');
    expect(core.tests.isRecording()).toBe(true);
    expect(core.tests.stopRecording('By hand')).toBeUndefined();
    expect(core.tests.isRecording()).toBe(false);
    expect(core.tests.list().map((test) => test.name)).toEqual([
      'Start seals in',
      'Two pulses count to done',
      'By hand',
    ]);
    expect(core.engine.commands.history().undo).toBe('Record Test');
    expect(core.tests.runAll()[2]).toEqual({ name: 'By hand', verdict: 'passed', scans: 4 });
  });

  it('is not kept when the program changed while it ran', () => {
    core.tests.startRecording();
    core.engine.simulation.toggleInput('I:0/0');
    core.engine.commands.addRung(1);
    expect(core.tests.stopRecording('Too late')).toBe('the program changed while recording: record the test again');
    expect(core.tests.isRecording()).toBe(false);
    expect(core.tests.list()).toHaveLength(2);
  });
});

describe('with the trace', () => {
  it('"Expect now" expects what the trace shows, else every output', () => {
    const { trace, simulation } = core.engine;
    trace.add({ source: 'input', key: 'I:0/0' });
    core.tests.startRecording();
    simulation.toggleInput('I:0/0');
    simulation.step();
    // Only an input traced: nothing to expect of the program there, so the outputs.
    core.tests.expectNow();
    trace.add({ source: 'timerAccumulated', key: 'T4:0' });
    trace.add({ source: 'timerDone', key: 'T4:0' });
    simulation.step();
    core.tests.expectNow();
    expect(core.tests.recordedSteps()).toEqual([
      { scan: 1, action: 'setInput', address: 'I:0/0', value: true },
      { scan: 1, action: 'expectOutput', address: 'Q:0/0', value: true },
      { scan: 1, action: 'expectOutput', address: 'Q:0/1', value: false },
      { scan: 1, action: 'expectOutput', address: 'Q:0/2', value: false },
      { scan: 2, action: 'expectTimerAccumulated', address: 'T4:0', value: 200 },
      { scan: 2, action: 'expectTimerDone', address: 'T4:0', value: false },
    ]);
    expect(core.tests.stopRecording('Traced')).toBeUndefined();
    expect(core.tests.runAll()[2]).toEqual({ name: 'Traced', verdict: 'passed', scans: 2 });
  });

  it("a failing test's run is shown on the chart up to its mismatch, the live trace left as it is", () => {
    const { trace, simulation } = core.engine;
    expect(core.tests.canTrace()).toBe(false);
    expect(core.tests.traceTest('Start seals in')).toBeUndefined();
    trace.add({ source: 'input', key: 'I:0/0' });
    simulation.step();
    simulation.step();
    const live = trace.info();
    const [first] = core.tests.list();
    const wrong = {
      ...first!,
      steps: [
        ...first!.steps.slice(0, 2),
        { scan: 3, action: 'expectOutput' as const, address: 'Q:0/0', value: false },
      ],
    };
    expect(core.tests.replace('Edit Test', [wrong])).toBeUndefined();
    const outcome = core.tests.traceTest('Start seals in');
    expect(outcome?.mismatch?.text).toBe('scan 3: Q:0/0 expected false, got true');
    const run = trace.shownRun();
    expect(run?.name).toBe('Start seals in');
    const info = run!.trace.info();
    expect(info).toMatchObject({ size: 3, firstScan: 1 });
    // The trace's input, then the point that failed.
    expect(info.signals).toEqual([
      { source: 'input', key: 'I:0/0' },
      { source: 'output', key: 'Q:0/0' },
    ]);
    const window = run!.trace.window(0, 3, 1);
    expect([0, 1, 2].map((bucket) => bucketOf(window, 1, bucket)[0])).toEqual([1, 1, 1]);
    expect(trace.info().size).toBe(live.size);
    expect(core.tests.traceTest('No such test')).toBeUndefined();
    trace.showRun(undefined);
    expect(trace.shownRun()).toBeUndefined();
  });
});
