import { describe, expect, it } from 'vitest';
import type { TraceSignal } from '../../core_facade/trace';
import { addressSignals, symbolNames } from './trace_signals';

// What "Add to trace" adds for a row of the symbol table, and the names the lanes show.

const known = <T>(keys: readonly string[]): ReadonlyMap<string, T> => new Map(keys.map((key) => [key, {} as T]));

const state = {
  outputs: known<never>(['Q:0/0']),
  memory: known<never>(['N7:0', 'Q:0/0']),
  timers: known<never>(['T4:0']),
  counters: known<never>(['C5:0']),
};

describe('the signals of an address', () => {
  it.each<[string, TraceSignal[]]>([
    [
      'T4:0',
      [
        { source: 'timerAccumulated', key: 'T4:0' },
        { source: 'timerDone', key: 'T4:0' },
      ],
    ],
    [
      'C5:0',
      [
        { source: 'counterCount', key: 'C5:0' },
        { source: 'counterDone', key: 'C5:0' },
      ],
    ],
    // The output table comes before memory, as for a contact.
    ['Q:0/0', [{ source: 'output', key: 'Q:0/0' }]],
    ['N7:0', [{ source: 'memory', key: 'N7:0' }]],
    // No table holds it yet: an input the user has not set.
    ['I:0/3', [{ source: 'input', key: 'I:0/3' }]],
  ])('%s', (address, signals) => {
    expect(addressSignals(address, state)).toEqual(signals);
  });
});

describe('symbol names', () => {
  it('maps each address with a name to it; a symbol without a name gives none', () => {
    const names = symbolNames({
      symbols: [
        { address: 'I:0/0', name: 'START_PB', description: '' },
        { address: 'Q:0/0', name: '', description: 'only a description' },
      ],
    });
    expect([...names]).toEqual([['I:0/0', 'START_PB']]);
    expect(symbolNames(undefined).size).toBe(0);
  });
});
