import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { loadCore, type Core } from './core';
import type { LadderProgram } from './records';
import { bucketOf } from './trace';
import { sealInRung } from '../testing/ladder_records';

// The trace across the boundary: signals in and out, windows as views of numbers, and the
// session's rules (a load empties the recorded scans, an edit does not).

let core: Core;

beforeEach(async () => {
  core = await loadCore();
});

afterEach(() => core.dispose());

const sealIn: LadderProgram = {
  name: 'Seal',
  cycleTime: 50,
  rungs: [sealInRung('r1')],
};

const column = (signal: number): number[] => {
  const info = core.engine.trace.info();
  const window = core.engine.trace.window(0, info.size, 1);
  return Array.from({ length: window.buckets }, (_, bucket) => bucketOf(window, signal, bucket)[0]);
};

describe('the trace through the facade', () => {
  it('records each step and reads back the values the engine had', () => {
    const { engine } = core;
    engine.loadProgram(sealIn);
    expect(engine.trace.hasSignals()).toBe(false);
    expect(engine.trace.add({ source: 'input', key: 'I:0/0' })).toBe('added');
    expect(engine.trace.add({ source: 'output', key: 'Q:0/0' })).toBe('added');
    expect(engine.trace.add({ source: 'output', key: 'Q:0/0' })).toBe('alreadyTraced');
    expect(engine.trace.add({ source: 'memory', key: '' })).toBe('noKey');
    engine.simulation.step();
    engine.simulation.toggleInput('I:0/0');
    engine.simulation.step();
    engine.simulation.toggleInput('I:0/0');
    engine.simulation.step();
    engine.simulation.toggleInput('I:0/1');
    engine.simulation.step();
    const info = engine.trace.info();
    expect(info).toMatchObject({ size: 4, firstScan: 1, capacity: 100_000, maxSignals: 32 });
    expect(info.signals).toEqual([
      { source: 'input', key: 'I:0/0' },
      { source: 'output', key: 'Q:0/0' },
    ]);
    expect(info.booleans).toEqual([true, true]);
    // Absent before the first toggle set it; then on, off.
    expect(column(0)).toEqual([Number.NaN, 1, 0, 0]);
    expect(column(1)).toEqual([0, 1, 1, 0]);
    // Buckets of two give the low and high of each pair.
    const pairs = engine.trace.window(0, 2, 2);
    expect(pairs.buckets).toBe(2);
    expect(bucketOf(pairs, 1, 0)).toEqual([0, 1]);
    expect(bucketOf(pairs, 1, 1)).toEqual([0, 1]);
  });

  it('keeps the scans through an edit and a stop, and empties them on Clear and on a load', () => {
    const { engine } = core;
    engine.loadProgram(sealIn);
    engine.trace.add({ source: 'output', key: 'Q:0/0' });
    let heard = 0;
    const unsubscribe = engine.trace.subscribe(() => (heard += 1));
    engine.simulation.step();
    engine.simulation.step();
    engine.commands.setScanSettings({ cycleTime: 20 });
    engine.simulation.step();
    expect(engine.trace.info().size).toBe(3);
    engine.trace.clear();
    expect(heard).toBe(1);
    expect(engine.trace.info().size).toBe(0);
    engine.simulation.step();
    expect(engine.trace.info()).toMatchObject({ size: 1, firstScan: 4 });
    engine.loadProgram(sealIn);
    expect(engine.trace.info().size).toBe(0);
    expect(engine.trace.info().signals).toHaveLength(1);
    engine.simulation.step();
    expect(engine.trace.info().size).toBe(1);
    engine.trace.remove(0);
    expect(engine.trace.hasSignals()).toBe(false);
    unsubscribe();
  });

  it('moves and removes signals with their values and refuses a 33rd', () => {
    const { engine } = core;
    engine.loadProgram(sealIn);
    engine.trace.add({ source: 'input', key: 'I:0/0' });
    engine.trace.add({ source: 'output', key: 'Q:0/0' });
    engine.simulation.toggleInput('I:0/0');
    engine.simulation.step();
    engine.trace.move(1, 0);
    expect(engine.trace.info().signals.map((signal) => signal.key)).toEqual(['Q:0/0', 'I:0/0']);
    expect(column(0)).toEqual([1]);
    for (let index = 0; index < 30; index += 1) engine.trace.add({ source: 'memory', key: `N7:${index}` });
    expect(engine.trace.add({ source: 'memory', key: 'N7:99' })).toBe('full');
    engine.trace.remove(0);
    expect(engine.trace.info().signals).toHaveLength(31);
  });
});
