import type { CounterElement, LadderElement, LadderProgram, Series, TimerElement } from '../../core_facade/records';
import {
  branchPaths,
  isBranch,
  isList,
  isCoil,
  isCompare,
  isContact,
  isCounter,
  isGate,
  isMath,
  isMove,
  isOneShot,
  isScale,
  isTimer,
} from '../../diagram/element_kind';

/**
 * Every address and instance the program uses, by the table a user would look for it in:
 * outputs are what coils write; memory is what the data instructions write or read that no coil
 * writes; inputs are the rest of what the program reads. Timers and counters keep the first
 * element of each instance id, whose preset and type the drawer shows.
 */
export interface ProgramAddresses {
  readonly inputs: ReadonlySet<string>;
  /** Inputs that a contact with a condition reads: they take a number as well as a switch. */
  readonly numericInputs: ReadonlySet<string>;
  readonly outputs: ReadonlySet<string>;
  readonly memory: ReadonlySet<string>;
  readonly timers: ReadonlyMap<string, TimerElement>;
  readonly counters: ReadonlyMap<string, CounterElement>;
}

const text = (value: unknown): string | undefined => (typeof value === 'string' && value !== '' ? value : undefined);

interface Uses {
  readonly read: Set<string>;
  readonly numeric: Set<string>;
  readonly coilWrites: Set<string>;
  readonly dataWrites: Set<string>;
  readonly dataReads: Set<string>;
  readonly timers: Map<string, TimerElement>;
  readonly counters: Map<string, CounterElement>;
}

function add(set: Set<string>, value: unknown): void {
  const address = text(value);
  if (address !== undefined) set.add(address);
}

function collect(series: Series, uses: Uses): void {
  if (!Array.isArray(series)) return;
  for (const element of series as readonly LadderElement[]) {
    if (isContact(element)) {
      add(uses.read, element.address);
      if (element.condition !== undefined) add(uses.numeric, element.address);
    } else if (isCoil(element)) add(uses.coilWrites, element.address);
    else if (isOneShot(element)) add(uses.read, element.address);
    else if (isGate(element)) {
      if (Array.isArray(element.inputs)) for (const input of element.inputs) add(uses.read, input);
    } else if (isTimer(element)) {
      const id = text(element.instanceId);
      if (id !== undefined && !uses.timers.has(id)) uses.timers.set(id, element);
      add(uses.read, element.resetAddress);
    } else if (isCounter(element)) {
      const id = text(element.instanceId);
      if (id !== undefined && !uses.counters.has(id)) uses.counters.set(id, element);
      add(uses.read, element.resetAddress);
    } else if (isMath(element) || isCompare(element)) {
      add(uses.dataReads, element.inputA);
      add(uses.dataReads, element.inputB);
      add(uses.dataWrites, element.outputAddress);
    } else if (isMove(element)) {
      add(uses.dataReads, element.source);
      add(uses.dataWrites, element.destination);
    } else if (isScale(element)) {
      add(uses.dataReads, element.inputAddress);
      add(uses.dataWrites, element.destination);
    } else if (isBranch(element)) {
      for (const path of branchPaths(element)) collect(path, uses);
    }
  }
}

// Programs are immutable values: what one uses is worked out once and forgotten with it.
const byProgram = new WeakMap<LadderProgram, ProgramAddresses>();

export function programAddresses(program: LadderProgram): ProgramAddresses {
  const known = byProgram.get(program);
  if (known !== undefined) return known;
  const uses: Uses = {
    read: new Set(),
    numeric: new Set(),
    coilWrites: new Set(),
    dataWrites: new Set(),
    dataReads: new Set(),
    timers: new Map(),
    counters: new Map(),
  };
  for (const rung of isList(program.rungs) ? program.rungs : []) collect(rung.series, uses);
  const outputs = uses.coilWrites;
  const memory = new Set([...uses.dataWrites, ...uses.dataReads].filter((address) => !outputs.has(address)));
  const inputs = new Set([...uses.read].filter((address) => !outputs.has(address) && !memory.has(address)));
  const found: ProgramAddresses = {
    inputs,
    numericInputs: uses.numeric,
    outputs,
    memory,
    timers: uses.timers,
    counters: uses.counters,
  };
  byProgram.set(program, found);
  return found;
}
