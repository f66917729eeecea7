import type { LadderProgram } from './records';

// The page's copy of the program that the core publishes. The core numbers its shared records
// (program, rungs, elements at any depth) and sends a record in full only the first time; after
// that it sends just the number, and the page hands out the very object it built the first time.
// So an edit rebuilds only the records it touched, and untouched rungs and elements keep their
// identity, which is what the diagram redraws by.
//
// Records sit where every program has them: a program's `rungs`, a rung's `series`, and the
// `paths` of an element of type "branch". In the text a record is `[number, {fields}]` when new
// and `number` when the page holds it already. After each publication the page keeps exactly the
// records of that program, as the core does.

type RecordKind = 'program' | 'rung' | 'element';
type JsonObject = { [field: string]: unknown };

const isObject = (value: unknown): value is JsonObject =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

function deepFreeze<T>(value: T): T {
  if (typeof value === 'object' && value !== null && !Object.isFrozen(value)) {
    for (const item of Object.values(value)) deepFreeze(item);
    Object.freeze(value);
  }
  return value;
}

/** Where records sit below a record of `kind`: the one field that holds them, their kind, and
 * whether the field is a list of record lists (a branch's paths) rather than a record list. */
interface Placement {
  readonly field: string;
  readonly kind: RecordKind;
  readonly nested: boolean;
}

function placementBelow(record: JsonObject, kind: RecordKind): Placement | undefined {
  switch (kind) {
    case 'program':
      return { field: 'rungs', kind: 'rung', nested: false };
    case 'rung':
      return { field: 'series', kind: 'element', nested: false };
    case 'element':
      return record.type === 'branch' ? { field: 'paths', kind: 'element', nested: true } : undefined;
  }
}

/** A placed field's value with every record in it replaced by `place(record)`, lists frozen. */
function mapRecords(value: unknown, nested: boolean, place: (record: unknown) => unknown): unknown {
  if (!Array.isArray(value)) return deepFreeze(value);
  return Object.freeze(value.map((item) => (nested ? mapRecords(item, false, place) : place(item))));
}

/** Calls `visit` for every record in a placed field's value. */
function forEachRecord(value: unknown, nested: boolean, visit: (record: unknown) => void): void {
  if (!Array.isArray(value)) return;
  for (const item of value) {
    if (nested) forEachRecord(item, false, visit);
    else visit(item);
  }
}

export class PublishedProgram {
  #records = new Map<number, JsonObject>();
  readonly #numbers = new WeakMap<object, number>();

  /** Reads one publication and returns the program it describes. */
  apply(text: string): LadderProgram {
    const next = new Map<number, JsonObject>();
    const program = this.#decode(JSON.parse(text) as unknown, 'program', next);
    this.#records = next;
    return program as LadderProgram;
  }

  /** The core's number of a record of the current program; nothing for any other object. */
  numberOf(record: object): number | undefined {
    const number = this.#numbers.get(record);
    return number !== undefined && this.#records.get(number) === record ? number : undefined;
  }

  /** The record of the current program with this number. */
  recordOf(number: number): object | undefined {
    return this.#records.get(number);
  }

  /** How many records the page holds for the current program. */
  get size(): number {
    return this.#records.size;
  }

  #decode(node: unknown, kind: RecordKind, next: Map<number, JsonObject>): unknown {
    if (typeof node === 'number') {
      const held = next.get(node) ?? this.#records.get(node);
      if (held === undefined) throw new Error(`the core referred to record ${node}, which the page does not hold`);
      this.#keep(held, kind, next);
      return held;
    }
    if (!Array.isArray(node) || node.length !== 2 || typeof node[0] !== 'number' || !isObject(node[1])) {
      return deepFreeze(node);
    }
    const number = node[0];
    const fields = node[1];
    const placement = placementBelow(fields, kind);
    for (const [name, value] of Object.entries(fields)) {
      if (name === placement?.field) {
        fields[name] = mapRecords(value, placement.nested, (record) => this.#decode(record, placement.kind, next));
      } else {
        deepFreeze(value);
      }
    }
    Object.freeze(fields);
    next.set(number, fields);
    this.#numbers.set(fields, number);
    return fields;
  }

  /** Carries a held record, and every held record below it, into the next publication. */
  #keep(record: JsonObject, kind: RecordKind, next: Map<number, JsonObject>): void {
    const number = this.#numbers.get(record);
    if (number === undefined || next.get(number) === record) return;
    next.set(number, record);
    const placement = placementBelow(record, kind);
    if (placement === undefined) return;
    forEachRecord(record[placement.field], placement.nested, (child) => {
      if (isObject(child)) this.#keep(child, placement.kind, next);
    });
  }
}
