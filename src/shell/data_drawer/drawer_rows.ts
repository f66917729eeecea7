import type { TimerStatus } from '../../core_facade/core';
import type { CounterState, EngineState } from '../../core_facade/engine_state';
import type { DataValue } from '../../core_facade/records';
import type { ProgramAddresses } from './program_addresses';

// The data drawer as one flat list of rows: a heading per group, then one row per address or
// instance. Flat, so that the drawer can draw only the rows in view at a fixed row height.

export type DrawerGroup = 'Inputs' | 'Outputs' | 'Memory' | 'Timers' | 'Counters';

export type DrawerRow =
  | { readonly kind: 'heading'; readonly key: string; readonly group: DrawerGroup }
  | {
      readonly kind: 'input';
      readonly key: string;
      readonly address: string;
      readonly on: boolean;
      readonly value: string;
      /** Read by a contact with a condition: the row takes a number. */
      readonly numeric: boolean;
      readonly rawValue: string;
    }
  | {
      readonly kind: 'output';
      readonly key: string;
      readonly address: string;
      readonly value: string;
      readonly lastUpdated: string;
    }
  | { readonly kind: 'memory'; readonly key: string; readonly address: string; readonly value: string }
  | {
      readonly kind: 'timer';
      readonly key: string;
      readonly instanceId: string;
      readonly timerType: string;
      readonly preset: string;
      readonly accumulated: string;
      readonly enabled: string;
      readonly timing: string;
      readonly done: string;
    }
  | {
      readonly kind: 'counter';
      readonly key: string;
      readonly instanceId: string;
      readonly counterType: string;
      readonly preset: string;
      readonly current: string;
      readonly done: string;
      readonly overflow: string;
      readonly underflow: string;
    };

/** A value as the drawer shows it: booleans as 1 and 0, numbers in full, nothing as a dash. */
export function formatValue(value: DataValue | undefined): string {
  if (value === undefined) return '–';
  if (typeof value === 'boolean') return value ? '1' : '0';
  return String(value);
}

const flag = (on: boolean | undefined): string => (on ? '1' : '0');

/**
 * What a value field accepts: a finite number, or "true" / "false"; undefined for anything else,
 * which leaves the stored value as it is.
 */
export function parseDataValue(text: string): DataValue | undefined {
  const trimmed = text.trim();
  if (trimmed === 'true') return true;
  if (trimmed === 'false') return false;
  return parseNumber(trimmed);
}

/** A finite number, or undefined. */
export function parseNumber(text: string): number | undefined {
  const trimmed = text.trim();
  if (trimmed === '') return undefined;
  const number = Number(trimmed);
  return Number.isFinite(number) ? number : undefined;
}

// Addresses in the order people read them: "I:0/2" before "I:0/10"; case-sensitive keys that
// collate alike keep a fixed order.
const collator = new Intl.Collator('en', { numeric: true, sensitivity: 'variant' });
const byAddress = (a: string, b: string): number => collator.compare(a, b) || (a < b ? -1 : a > b ? 1 : 0);

interface SortedKeys {
  readonly sorted: readonly string[];
  readonly members: ReadonlySet<string>;
  /** How many of the members only the live table holds. */
  readonly liveOnly: number;
}

// Sorting thousands of addresses on every scan would cost more than drawing the rows in view, so
// the sorted keys are kept per program collection while the live table adds no key to them.
const sortedKeys = new WeakMap<object, SortedKeys>();

/** The program's keys and the table's live keys (an address set by hand, a cell a scan wrote), sorted. */
function keysOf(
  fromProgram: ReadonlySet<string> | ReadonlyMap<string, unknown>,
  live: ReadonlyMap<string, unknown>,
): readonly string[] {
  const cached = sortedKeys.get(fromProgram);
  if (cached !== undefined) {
    let liveOnly = 0;
    let complete = true;
    for (const key of live.keys()) {
      if (!cached.members.has(key)) {
        complete = false;
        break;
      }
      if (!fromProgram.has(key)) liveOnly += 1;
    }
    if (complete && liveOnly === cached.liveOnly) return cached.sorted;
  }
  const members = new Set(fromProgram.keys());
  let liveOnly = 0;
  for (const key of live.keys()) {
    if (!members.has(key)) {
      members.add(key);
      liveOnly += 1;
    }
  }
  const sorted = [...members].sort(byAddress);
  sortedKeys.set(fromProgram, { sorted, members, liveOnly });
  return sorted;
}

const isOn = (value: DataValue | undefined): boolean =>
  typeof value === 'number' ? value !== 0 && !Number.isNaN(value) : value === true;

const textField = (record: object | undefined, name: string): string => {
  const value = record === undefined ? undefined : (record as Record<string, unknown>)[name];
  return typeof value === 'string' ? value : typeof value === 'number' ? String(value) : '';
};

/** Every row of the drawer for a program's addresses and the engine's current state. */
export function drawerRows(
  addresses: ProgramAddresses,
  state: Pick<EngineState, 'inputs' | 'outputs' | 'memory' | 'timers' | 'counters'>,
  timerStatus: (instanceId: string) => TimerStatus | undefined,
  /** The engine's result of each counter (never worked out here: a reset makes it false). */
  counterDone: (instanceId: string) => boolean | undefined = () => undefined,
): DrawerRow[] {
  const rows: DrawerRow[] = [];
  const heading = (group: DrawerGroup) => rows.push({ kind: 'heading', key: `#${group}`, group });

  heading('Inputs');
  for (const address of keysOf(addresses.inputs, state.inputs)) {
    const point = state.inputs.get(address);
    rows.push({
      kind: 'input',
      key: `I ${address}`,
      address,
      on: isOn(point?.value),
      value: formatValue(point?.value),
      numeric: addresses.numericInputs.has(address),
      rawValue: point?.rawValue === undefined ? '' : String(point.rawValue),
    });
  }
  heading('Outputs');
  for (const address of keysOf(addresses.outputs, state.outputs)) {
    const point = state.outputs.get(address);
    rows.push({
      kind: 'output',
      key: `O ${address}`,
      address,
      value: formatValue(point?.value),
      lastUpdated: point === undefined ? '–' : String(point.lastUpdated),
    });
  }
  heading('Memory');
  for (const address of keysOf(addresses.memory, state.memory)) {
    rows.push({ kind: 'memory', key: `M ${address}`, address, value: formatValue(state.memory.get(address)?.value) });
  }
  heading('Timers');
  for (const instanceId of keysOf(addresses.timers, state.timers)) {
    const record = state.timers.get(instanceId);
    // The instructions read type and preset from the program's element, not from the record.
    const element = addresses.timers.get(instanceId) ?? record;
    const status = record === undefined ? undefined : timerStatus(instanceId);
    rows.push({
      kind: 'timer',
      key: `T ${instanceId}`,
      instanceId,
      timerType: textField(element, 'timerType'),
      preset: textField(element, 'preset'),
      accumulated: record === undefined ? '–' : String(record.accumulated),
      enabled: flag(status?.enabled),
      timing: flag(status?.timing),
      done: flag(status?.done),
    });
  }
  heading('Counters');
  for (const instanceId of keysOf(addresses.counters, state.counters)) {
    const record: CounterState | undefined = state.counters.get(instanceId);
    const element = addresses.counters.get(instanceId) ?? record;
    const counterType = textField(element, 'counterType');
    rows.push({
      kind: 'counter',
      key: `C ${instanceId}`,
      instanceId,
      counterType,
      preset: textField(element, 'preset'),
      current: record === undefined ? '–' : String(record.current),
      done: flag(record === undefined ? undefined : counterDone(instanceId)),
      overflow: flag(record?.ov),
      underflow: flag(record?.und),
    });
  }
  return rows;
}
