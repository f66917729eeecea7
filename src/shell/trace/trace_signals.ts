import type { EngineState } from '../../core_facade/engine_state';
import type { LadderElement, LadderProgram } from '../../core_facade/records';
import type { TraceSignal } from '../../core_facade/trace';
import type { DrawerRow } from '../data_drawer/drawer_rows';

/** The signals "Add to trace" adds for a row of the data drawer: a timer or counter gives two. */
export function rowSignals(row: DrawerRow): TraceSignal[] {
  switch (row.kind) {
    case 'heading':
      return [];
    case 'input':
      return [{ source: 'input', key: row.address }];
    case 'output':
      return [{ source: 'output', key: row.address }];
    case 'memory':
      return [{ source: 'memory', key: row.address }];
    case 'timer':
      return [
        { source: 'timerAccumulated', key: row.instanceId },
        { source: 'timerDone', key: row.instanceId },
      ];
    case 'counter':
      return [
        { source: 'counterCount', key: row.instanceId },
        { source: 'counterDone', key: row.instanceId },
      ];
  }
}

const text = (element: LadderElement, field: string): string | undefined => {
  const value = (element as Record<string, unknown>)[field];
  return typeof value === 'string' && value !== '' ? value : undefined;
};

/**
 * The signals of an instruction: a contact's address from the table that holds it (an output or
 * a memory word it reads, else an input), a coil's output, a timer's or counter's value and done
 * bit, a data instruction's result word. Nothing for instructions without one.
 */
export function elementSignals(element: LadderElement, state: Pick<EngineState, 'outputs' | 'memory'>): TraceSignal[] {
  switch (element.type) {
    case 'contact': {
      const address = text(element, 'address');
      if (address === undefined) return [];
      if (state.outputs.has(address)) return [{ source: 'output', key: address }];
      if (state.memory.has(address)) return [{ source: 'memory', key: address }];
      return [{ source: 'input', key: address }];
    }
    case 'coil': {
      const address = text(element, 'address');
      return address === undefined ? [] : [{ source: 'output', key: address }];
    }
    case 'timer': {
      const id = text(element, 'instanceId');
      return id === undefined
        ? []
        : [
            { source: 'timerAccumulated', key: id },
            { source: 'timerDone', key: id },
          ];
    }
    case 'counter': {
      const id = text(element, 'instanceId');
      return id === undefined
        ? []
        : [
            { source: 'counterCount', key: id },
            { source: 'counterDone', key: id },
          ];
    }
    default: {
      const result = text(element, 'destination') ?? text(element, 'outputAddress');
      return result === undefined ? [] : [{ source: 'memory', key: result }];
    }
  }
}

/**
 * The signals of an address as the symbol table lists it: a timer's or counter's instance gives
 * its value and done bit; an address gives the table that holds it (an output, then memory),
 * else it is an input.
 */
export function addressSignals(
  address: string,
  state: Pick<EngineState, 'outputs' | 'memory' | 'timers' | 'counters'>,
): TraceSignal[] {
  if (state.timers.has(address))
    return [
      { source: 'timerAccumulated', key: address },
      { source: 'timerDone', key: address },
    ];
  if (state.counters.has(address))
    return [
      { source: 'counterCount', key: address },
      { source: 'counterDone', key: address },
    ];
  if (state.outputs.has(address)) return [{ source: 'output', key: address }];
  if (state.memory.has(address)) return [{ source: 'memory', key: address }];
  return [{ source: 'input', key: address }];
}

/** The symbol name of each address that has one. */
export function symbolNames(program: Pick<LadderProgram, 'symbols'> | undefined): ReadonlyMap<string, string> {
  const names = new Map<string, string>();
  for (const symbol of program?.symbols ?? []) if (symbol.name !== '') names.set(symbol.address, symbol.name);
  return names;
}

/** The key a signal's colour is kept under in the page. */
export const signalKey = (signal: TraceSignal): string => `${signal.source}\u0000${signal.key}`;
