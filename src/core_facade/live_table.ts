// The engine's tables as the page reads them: maps that the core fills only when someone reads
// them, at most once per engine notification. The engine's tables only grow between loads (a
// load empties them), so each key crosses the boundary once; values cross as one array of
// numbers per read. An entry object is replaced only when its contents changed, so an entry
// that a scan left alone keeps its identity.

/** Where a table's rows come from; implemented by the core facade. */
export interface TableSource {
  /** Counts engine notifications; a table reads again only when this moved. */
  notifications(): number;
  /** [epoch, count, rows...] copied out of the core. */
  rows(): Float64Array;
  /** Keys of the rows from `from` on. */
  keys(from: number): readonly string[];
  /** The numbers in each row. */
  readonly stride: number;
}

/** Builds a row's entry; returns `previous` when the row shows nothing new. */
export type RowReader<V> = (key: string, rows: Float64Array, offset: number, row: number, previous: V | undefined) => V;

export class LiveTable<V> implements ReadonlyMap<string, V> {
  readonly #entries = new Map<string, V>();
  #keys: string[] = [];
  #epoch = -1;
  #readAt = -1;

  constructor(
    private readonly source: TableSource,
    private readonly readRow: RowReader<V>,
  ) {}

  #refresh(): Map<string, V> {
    const at = this.source.notifications();
    if (at === this.#readAt) return this.#entries;
    this.#readAt = at;
    const rows = this.source.rows();
    const epoch = rows[0] ?? 0;
    const count = rows[1] ?? 0;
    if (epoch !== this.#epoch || count < this.#keys.length) {
      this.#epoch = epoch;
      this.#keys = [];
      this.#entries.clear();
    }
    if (count > this.#keys.length) this.#keys.push(...this.source.keys(this.#keys.length));
    for (let row = 0; row < count; row++) {
      const key = this.#keys[row]!;
      const previous = this.#entries.get(key);
      const next = this.readRow(key, rows, 2 + row * this.source.stride, row, previous);
      if (next !== previous) this.#entries.set(key, next);
    }
    return this.#entries;
  }

  get size(): number {
    return this.#refresh().size;
  }
  get(key: string): V | undefined {
    return this.#refresh().get(key);
  }
  has(key: string): boolean {
    return this.#refresh().has(key);
  }
  forEach(callback: (value: V, key: string, map: ReadonlyMap<string, V>) => void, thisArg?: unknown): void {
    for (const [key, value] of this.#refresh()) callback.call(thisArg, value, key, this);
  }
  entries(): MapIterator<[string, V]> {
    return this.#refresh().entries();
  }
  keys(): MapIterator<string> {
    return this.#refresh().keys();
  }
  values(): MapIterator<V> {
    return this.#refresh().values();
  }
  [Symbol.iterator](): MapIterator<[string, V]> {
    return this.entries();
  }
}
