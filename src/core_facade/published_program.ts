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
//
// A program's `symbols` list is held whole, `[number, [symbols]]` when new (its symbols are plain
// values): an edit of an instruction leaves the list the very same object, so what the page built
// from it (the names drawn, the lookups of find and of the symbol table) stays valid unchecked.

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

/** How a placed field holds its records: a list of them, a list of such lists (a branch's
 * paths), or a list held whole, a record whose items are plain values (a program's symbols). */
type Holding = 'list' | 'lists' | 'whole';

/** Where records sit below a record of `kind`: their kind (not used for a list held whole) and how. */
interface Placement {
  readonly kind: RecordKind;
  readonly holding: Holding;
}

const programFields: ReadonlyArray<readonly [string, Placement]> = [
  ['rungs', { kind: 'rung', holding: 'list' }],
  ['symbols', { kind: 'program', holding: 'whole' }],
];
const rungFields: ReadonlyArray<readonly [string, Placement]> = [['series', { kind: 'element', holding: 'list' }]];
const branchFields: ReadonlyArray<readonly [string, Placement]> = [['paths', { kind: 'element', holding: 'lists' }]];

/** The fields of a record of `kind` that hold records, and how. */
function placedFields(record: JsonObject, kind: RecordKind): ReadonlyArray<readonly [string, Placement]> {
  switch (kind) {
    case 'program':
      return programFields;
    case 'rung':
      return rungFields;
    case 'element':
      return record.type === 'branch' ? branchFields : [];
  }
}

const placementOf = (record: JsonObject, kind: RecordKind, field: string): Placement | undefined =>
  placedFields(record, kind).find(([name]) => name === field)?.[1];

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

/** Whether a placed field's value holds records as the core places them (record_registry.cpp). */
function holdsRecords(value: unknown, holding: Holding): value is unknown[] {
  if (!Array.isArray(value)) return false;
  switch (holding) {
    case 'whole':
      return true;
    case 'list':
      return value.every(isObject);
    case 'lists':
      return value.every((path) => Array.isArray(path) && path.every(isObject));
  }
}

/** Freezes a record and everything below it, listing its records and record lists in order. */
function collectRecords(record: JsonObject, kind: RecordKind, held: Held[]): void {
  held.push(record);
  for (const name of Object.keys(record)) {
    const value = record[name];
    const placement = placementOf(record, kind, name);
    if (placement === undefined || !holdsRecords(value, placement.holding)) {
      deepFreeze(value);
    } else if (placement.holding === 'whole') {
      held.push(deepFreeze(value));
    } else {
      const lists = placement.holding === 'lists' ? (value as JsonObject[][]) : [value as JsonObject[]];
      for (const list of lists) {
        for (const item of list) collectRecords(item, placement.kind, held);
        Object.freeze(list);
      }
      Object.freeze(value);
    }
  }
  Object.freeze(record);
}

/** A record (an object) or a record list (an array), as the page holds it. */
type Held = JsonObject | readonly unknown[];

export class PublishedProgram {
  #records = new Map<number, Held>();
  readonly #numbers = new WeakMap<object, number>();

  /** Reads one publication and returns the program it describes. */
  apply(text: string): LadderProgram {
    const next = new Map<number, Held>();
    const program = this.#decode(JSON.parse(text) as unknown, 'program', next);
    this.#records = next;
    return program as LadderProgram;
  }

  /**
   * Takes `program`, the page's own parse of the loaded program's canonical document, as the
   * publication: the core numbers the records in the order in which `apply` meets them, from the
   * number `numberFrom` gives for their count (0 when the core refuses: then nothing changes and
   * the page reads the text). The program is frozen throughout either way.
   */
  adopt(program: LadderProgram, numberFrom: (count: number) => number): LadderProgram | undefined {
    const held: Held[] = [];
    collectRecords(program as unknown as JsonObject, 'program', held);
    const first = numberFrom(held.length);
    if (first === 0) return undefined;
    const next = new Map<number, Held>();
    held.forEach((record, index) => {
      next.set(first + index, record);
      this.#numbers.set(record, first + index);
    });
    this.#records = next;
    return program;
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

  /** How many records (and record lists) the page holds for the current program. */
  get size(): number {
    return this.#records.size;
  }

  #held(number: number, next: Map<number, Held>): Held {
    const held = next.get(number) ?? this.#records.get(number);
    if (held === undefined) throw new Error(`the core referred to record ${number}, which the page does not hold`);
    return held;
  }

  #decode(node: unknown, kind: RecordKind, next: Map<number, Held>): unknown {
    if (typeof node === 'number') {
      const held = this.#held(node, next);
      this.#keep(held, kind, next);
      return held;
    }
    if (!Array.isArray(node) || node.length !== 2 || typeof node[0] !== 'number' || !isObject(node[1])) {
      return deepFreeze(node);
    }
    const number = node[0];
    const fields = node[1];
    for (const [name, value] of Object.entries(fields)) {
      const placement = placementOf(fields, kind, name);
      if (placement === undefined) deepFreeze(value);
      else if (placement.holding === 'whole') fields[name] = this.#decodeList(value, next);
      else {
        fields[name] = mapRecords(value, placement.holding === 'lists', (record) =>
          this.#decode(record, placement.kind, next),
        );
      }
    }
    Object.freeze(fields);
    next.set(number, fields);
    this.#numbers.set(fields, number);
    return fields;
  }

  /** A list held whole: its number when the page holds it, else `[number, [items]]`. */
  #decodeList(node: unknown, next: Map<number, Held>): unknown {
    if (typeof node === 'number') {
      const held = this.#held(node, next);
      next.set(node, held);
      return held;
    }
    if (!Array.isArray(node) || node.length !== 2 || typeof node[0] !== 'number' || !Array.isArray(node[1])) {
      return deepFreeze(node);
    }
    const number = node[0];
    const list = deepFreeze(node[1] as unknown[]);
    next.set(number, list);
    this.#numbers.set(list, number);
    return list;
  }

  /** Carries a held record, and every held record and list below it, into the next publication. */
  #keep(held: Held, kind: RecordKind, next: Map<number, Held>): void {
    const number = this.#numbers.get(held);
    if (number === undefined || next.get(number) === held) return;
    next.set(number, held);
    if (Array.isArray(held)) return;
    const record = held as JsonObject;
    for (const [name, placement] of placedFields(record, kind)) {
      const value = record[name];
      if (placement.holding === 'whole') {
        const number = Array.isArray(value) ? this.#numbers.get(value) : undefined;
        if (number !== undefined) next.set(number, value as Held);
        continue;
      }
      forEachRecord(value, placement.holding === 'lists', (child) => {
        if (isObject(child)) this.#keep(child, placement.kind, next);
      });
    }
  }
}
