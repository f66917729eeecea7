import type { LadderProgram, Rung, SymbolEntry } from '../../core_facade/records';
import { isList } from '../../diagram/element_kind';
import { rungUses, type AddressUse } from './address_uses';
import { naturalKey, type SymbolRow } from './symbol_table_rows';

// The symbol table's rows as the view reads them: how many, the one at a place, those a filter
// keeps. A program annotated throughout has tens of thousands of addresses, so nothing here is
// made per row at each edit. The rungs that use each address and the addresses in natural order
// are worked out once, in steps that each take a few milliseconds (the view draws between
// them), and then kept: an edit renews a few rung records, and only their addresses are counted
// out and in again. A row is made when it is drawn.

/** One step of the first working out, given back to the page after about this many milliseconds. */
const stepMilliseconds = 6;

/** Rungs gone and come up to which an edit is followed at once rather than all worked out anew. */
const rungsFollowed = 512;

const noSymbols: readonly SymbolEntry[] = [];

const symbolsOf = (program: LadderProgram): readonly SymbolEntry[] =>
  program.symbols !== undefined && isList(program.symbols) ? program.symbols : noSymbols;

const rungsOf = (program: LadderProgram): readonly Rung[] =>
  (isList(program.rungs) ? program.rungs : []).filter((rung) => typeof rung === 'object' && rung !== null);

/** The addresses a rung uses, each once. */
const addressesOfRung = (rung: Rung): readonly string[] => [...new Set(rungUses(rung).map((use) => use.address))];

/** How many of each record a list holds. */
function tally<T>(items: readonly T[], from: number, to: number): Map<T, number> {
  const counts = new Map<T, number>();
  for (let n = from; n < to; n++) counts.set(items[n]!, (counts.get(items[n]!) ?? 0) + 1);
  return counts;
}

/**
 * The rung records of `before` no longer in `after` and those new in `after`, each as often as it
 * went or came: the common start and end are passed over, so an edit costs a walk of the list.
 */
export function changedRungs(
  before: readonly Rung[],
  after: readonly Rung[],
): { readonly gone: readonly Rung[]; readonly come: readonly Rung[] } {
  let start = 0;
  while (start < before.length && start < after.length && before[start] === after[start]) start++;
  let endBefore = before.length;
  let endAfter = after.length;
  while (endBefore > start && endAfter > start && before[endBefore - 1] === after[endAfter - 1]) {
    endBefore--;
    endAfter--;
  }
  const had = tally(before, start, endBefore);
  const has = tally(after, start, endAfter);
  const more = (of: Map<Rung, number>, than: Map<Rung, number>) =>
    [...of].flatMap(([rung, count]) => Array<Rung>(Math.max(0, count - (than.get(rung) ?? 0))).fill(rung));
  return { gone: more(had, has), come: more(has, had) };
}

/** Natural order: by the natural keys, then by the address itself. */
const naturalBefore = (keyA: string, a: string, keyB: string, b: string): boolean =>
  keyA < keyB || (keyA === keyB && a < b);

/** A symbol with the last change of the symbols list that held it. */
interface HeldSymbol {
  symbol: SymbolEntry;
  seen: number;
}

export class SymbolTableIndex {
  /** The program the index stands for, once worked out. */
  private program: LadderProgram | undefined;
  private rungs: readonly Rung[] = [];
  private symbols: readonly SymbolEntry[] = noSymbols;
  /** The rung records that use each used address, as often as the list holds them. */
  private readonly usedBy = new Map<string, Rung[]>();
  /** The symbol of each address that has one. */
  private readonly named = new Map<string, HeldSymbol>();
  /**
   * The text the filter reads of each row of `order` (its address, name and description, lower
   * case), at the same place; made when first read, cleared when the row's symbol changes.
   */
  private orderTexts: Array<string | undefined> = [];
  private order: string[] = [];
  /** The first working out, while it is under way. */
  private building: Generator<void, void> | undefined;
  /** The program that the working out is to end on. */
  private wanted: LadderProgram | undefined;
  /** Renewed at every change of the rows, so that a view can tell. */
  private revision = 0;
  private filtered:
    { readonly revision: number; readonly filter: string; readonly indices: readonly number[] } | undefined;
  /** Where each rung record is, or -1 for one the list holds more than once. */
  private rungPlaces: { readonly program: LadderProgram; readonly places: Map<Rung, number> } | undefined;
  private readonly rows = new Map<string, SymbolRow>();

  /**
   * Brings the index to `program`. Once worked out, at once (an edit's changes only); before
   * that, by steps of the first working out for about `milliseconds` (one step at least): false
   * while more are to come, and the caller asks again after the page has drawn.
   */
  update(program: LadderProgram, milliseconds = stepMilliseconds): boolean {
    this.wanted = program;
    const until = performance.now() + milliseconds;
    for (;;) {
      if (this.building === undefined) {
        if (this.program !== undefined && this.follow(this.wanted)) return true;
        this.clear();
        this.building = this.build(this.wanted);
      }
      while (this.building.next().done !== true) if (performance.now() >= until) return false;
      this.building = undefined;
    }
  }

  private clear(): void {
    this.program = undefined;
    this.rungs = [];
    this.symbols = noSymbols;
    this.usedBy.clear();
    this.named.clear();
    this.orderTexts = [];
    this.rows.clear();
    this.order = [];
    this.revision++;
  }

  /** The number of rows. */
  get count(): number {
    return this.order.length;
  }

  /** What changes whenever the rows do. */
  get version(): number {
    return this.revision;
  }

  /** The places of the rows that the filter keeps (ignoring case), or every place for no filter. */
  filter(text: string): readonly number[] | undefined {
    const wanted = text.trim().toLowerCase();
    if (wanted === '') return undefined;
    const known = this.filtered;
    if (known !== undefined && known.revision === this.revision && known.filter === wanted) return known.indices;
    const indices: number[] = [];
    const { order, orderTexts } = this;
    for (let n = 0; n < order.length; n++) {
      const text = orderTexts[n] ?? (orderTexts[n] = this.filterText(order[n]!));
      if (text.includes(wanted)) indices.push(n);
    }
    this.filtered = { revision: this.revision, filter: wanted, indices };
    return indices;
  }

  /** The row at a place of the natural order; the same object while nothing in it changed. */
  row(place: number): SymbolRow {
    const address = this.order[place]!;
    const symbol = this.named.get(address)?.symbol;
    const made: SymbolRow = {
      address,
      name: symbol?.name ?? '',
      description: symbol?.description ?? '',
      uses: this.usesOf(address),
    };
    const known = this.rows.get(address);
    if (known !== undefined && sameRow(known, made)) return known;
    this.rows.set(address, made);
    return made;
  }

  private usesOf(address: string): readonly AddressUse[] {
    const program = this.program!;
    if (this.rungPlaces?.program !== program) {
      const places = new Map<Rung, number>();
      this.rungs.forEach((rung, rungIdx) => places.set(rung, places.has(rung) ? -1 : rungIdx));
      this.rungPlaces = { program, places };
    }
    const { places } = this.rungPlaces;
    const uses: AddressUse[] = [];
    for (const rung of new Set(this.usedBy.get(address) ?? [])) {
      const place = places.get(rung) ?? -1;
      const rungIdxs = place >= 0 ? [place] : this.rungs.flatMap((r, rungIdx) => (r === rung ? [rungIdx] : []));
      for (const rungIdx of rungIdxs)
        for (const use of rungUses(rung))
          if (use.address === address) uses.push({ rungIdx, elIdx: use.elIdx, element: use.element });
    }
    return uses.sort((a, b) => a.rungIdx - b.rungIdx);
  }

  private filterText(address: string): string {
    const symbol = this.named.get(address)?.symbol;
    return `${address}\n${symbol?.name ?? ''}\n${symbol?.description ?? ''}`.toLowerCase();
  }

  /** The first working out, in steps. */
  private *build(program: LadderProgram): Generator<void, void> {
    const rungs = rungsOf(program);
    for (let n = 0; n < rungs.length; n++) {
      this.countIn(rungs[n]!);
      if (n % 64 === 63) yield;
    }
    const symbols = symbolsOf(program);
    this.symbols = symbols;
    const addresses = [...this.usedBy.keys()];
    yield;
    for (let n = 0; n < symbols.length; n++) {
      const symbol = symbols[n]!;
      if (!this.named.has(symbol.address) && !this.usedBy.has(symbol.address)) addresses.push(symbol.address);
      this.named.set(symbol.address, { symbol, seen: 0 });
      if (n % 1024 === 1023) yield;
    }
    const keys: string[] = [];
    for (let n = 0; n < addresses.length; n++) {
      keys.push(naturalKey(addresses[n]!));
      if (n % 512 === 511) yield;
    }
    const sorted = yield* sortedPlaces(addresses, keys);
    this.order = Array.from(sorted, (n) => addresses[n]!);
    this.orderTexts = [];
    for (let n = 0; n < this.order.length; n++) {
      this.orderTexts.push(this.filterText(this.order[n]!));
      if (n % 512 === 511) yield;
    }
    this.rungs = rungs;
    this.program = program;
    this.revision++;
  }

  private countIn(rung: Rung): string[] {
    const came: string[] = [];
    for (const address of addressesOfRung(rung)) {
      const rungs = this.usedBy.get(address);
      if (rungs === undefined) {
        this.usedBy.set(address, [rung]);
        came.push(address);
      } else rungs.push(rung);
    }
    return came;
  }

  private countOut(rung: Rung): string[] {
    const went: string[] = [];
    for (const address of addressesOfRung(rung)) {
      const rungs = this.usedBy.get(address);
      if (rungs === undefined) continue;
      rungs.splice(rungs.indexOf(rung), 1);
      if (rungs.length > 0) continue;
      this.usedBy.delete(address);
      went.push(address);
    }
    return went;
  }

  /**
   * Brings the worked-out index to `program`: the rungs and symbols that changed, and only them.
   * False, changing nothing, when so many rungs changed (another program loaded) that working it
   * out anew in steps is better than in one go.
   */
  private follow(program: LadderProgram): boolean {
    if (program === this.program) return true;
    const rungs = rungsOf(program);
    const symbols = symbolsOf(program);
    const { gone, come } = changedRungs(this.rungs, rungs);
    if (gone.length + come.length > rungsFollowed) return false;
    const maybeGone = gone.flatMap((rung) => this.countOut(rung));
    const maybeCome = come.flatMap((rung) => this.countIn(rung));
    // Addresses whose name or description changed: the filter's texts of their rows are made again.
    const touched: string[] = [];
    if (symbols !== this.symbols) {
      // Each symbol of the new list marked as seen in this change; those not marked went.
      const change = this.revision + 1;
      for (const symbol of symbols) {
        const held = this.named.get(symbol.address);
        if (held === undefined) {
          this.named.set(symbol.address, { symbol, seen: change });
          maybeCome.push(symbol.address);
          touched.push(symbol.address);
          continue;
        }
        if (held.symbol.name !== symbol.name || held.symbol.description !== symbol.description)
          touched.push(symbol.address);
        held.symbol = symbol;
        held.seen = change;
      }
      for (const [address, held] of this.named) {
        if (held.seen === change) continue;
        this.named.delete(address);
        touched.push(address);
        maybeGone.push(address);
      }
      this.symbols = symbols;
    }
    for (const address of maybeGone) {
      if (this.usedBy.has(address) || this.named.has(address)) continue;
      const place = this.placeOf(address);
      if (this.order[place] !== address) continue;
      this.order.splice(place, 1);
      this.orderTexts.splice(place, 1);
      this.rows.delete(address);
    }
    for (const address of maybeCome) {
      const place = this.placeOf(address);
      if (this.order[place] === address) continue;
      this.order.splice(place, 0, address);
      this.orderTexts.splice(place, 0, undefined);
    }
    for (const address of touched) {
      const place = this.placeOf(address);
      if (this.order[place] === address) this.orderTexts[place] = undefined;
    }
    this.rungs = rungs;
    this.program = program;
    this.revision++;
    return true;
  }

  /** Where `address` is or goes in the natural order. */
  private placeOf(address: string): number {
    let low = 0;
    let high = this.order.length;
    const key = naturalKey(address);
    while (low < high) {
      const mid = (low + high) >>> 1;
      const at = this.order[mid]!;
      if (naturalBefore(naturalKey(at), at, key, address)) low = mid + 1;
      else high = mid;
    }
    return low;
  }
}

const sameRow = (a: SymbolRow, b: SymbolRow): boolean =>
  a.name === b.name &&
  a.description === b.description &&
  a.uses.length === b.uses.length &&
  a.uses.every((use, n) => {
    const other = b.uses[n]!;
    return use.rungIdx === other.rungIdx && use.elIdx === other.elIdx && use.element === other.element;
  });

/**
 * The places of `addresses` in natural order by their `keys`: runs sorted, then merged, a step
 * at a time.
 */
function* sortedPlaces(addresses: readonly string[], keys: readonly string[]): Generator<void, Int32Array> {
  const run = 1024;
  const before = (a: number, b: number) => naturalBefore(keys[a]!, addresses[a]!, keys[b]!, addresses[b]!);
  let source = Int32Array.from(addresses, (_, n) => n);
  for (let from = 0; from < source.length; from += run) {
    source.subarray(from, from + run).sort((a, b) => (before(a, b) ? -1 : before(b, a) ? 1 : 0));
    yield;
  }
  for (let width = run; width < source.length; width *= 2) {
    const target = new Int32Array(source.length);
    let merged = 0;
    for (let from = 0; from < source.length; from += 2 * width) {
      const middle = Math.min(from + width, source.length);
      const end = Math.min(from + 2 * width, source.length);
      let left = from;
      let right = middle;
      let out = from;
      while (left < middle && right < end) {
        target[out++] = before(source[right]!, source[left]!) ? source[right++]! : source[left++]!;
        if (++merged % (4 * run) === 0) yield;
      }
      while (left < middle) target[out++] = source[left++]!;
      while (right < end) target[out++] = source[right++]!;
    }
    source = target;
  }
  return source;
}
