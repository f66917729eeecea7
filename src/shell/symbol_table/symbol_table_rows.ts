import type { EngineState } from '../../core_facade/engine_state';
import type { LadderProgram, SymbolEntry } from '../../core_facade/records';
import { formatValue } from '../data_drawer/drawer_rows';
import { symbolsByAddress } from '../annotations/address_names';
import { addressUses, type AddressUse } from './address_uses';

/** One row of the symbol table: an address the program uses or that has a symbol. */
export interface SymbolRow {
  readonly address: string;
  readonly name: string;
  readonly description: string;
  /** Every instruction that uses the address; empty for a symbol no instruction uses. */
  readonly uses: readonly AddressUse[];
}

/** A key that sorts addresses naturally by plain comparison: every run of digits padded to 12. */
export const naturalKey = (address: string): string => address.replace(/\d+/g, (digits) => digits.padStart(12, '0'));

const naturalOrderOf = (a: { address: string; key: string }, b: { address: string; key: string }): number =>
  a.key < b.key ? -1 : a.key > b.key ? 1 : a.address < b.address ? -1 : a.address > b.address ? 1 : 0;

function naturalSort(addresses: readonly string[]): string[] {
  const keyed = addresses.map((address) => ({ address, key: naturalKey(address) }));
  keyed.sort(naturalOrderOf);
  return keyed.map(({ address }) => address);
}

/** Where `address` goes in `sorted` (in natural order) to keep it so. */
function insertionPoint(sorted: readonly string[], address: string): number {
  const wanted = { address, key: naturalKey(address) };
  let low = 0;
  let high = sorted.length;
  while (low < high) {
    const mid = (low + high) >>> 1;
    const at = sorted[mid]!;
    if (naturalOrderOf({ address: at, key: naturalKey(at) }, wanted) < 0) low = mid + 1;
    else high = mid;
  }
  return low;
}

/** Addresses added since the last order up to which they are placed one by one rather than all sorted again. */
const placedOneByOne = 256;

/**
 * The last natural order worked out. An edit republishes the program, but rarely adds or takes
 * away an address: the order is then the last one again, or that one with a few placed in or
 * left out, instead of a sort of every address (tens of thousands in a program annotated
 * throughout).
 */
let lastOrder: { readonly addresses: ReadonlySet<string>; readonly sorted: readonly string[] } | undefined;

/** The addresses in natural order. */
export function naturalOrder(addresses: ReadonlySet<string>): readonly string[] {
  const last = lastOrder;
  const added = last === undefined ? [...addresses] : [...addresses].filter((address) => !last.addresses.has(address));
  let sorted: readonly string[];
  if (last === undefined || added.length > placedOneByOne) sorted = naturalSort([...addresses]);
  else if (added.length === 0 && last.addresses.size === addresses.size) sorted = last.sorted;
  else {
    const kept = last.sorted.filter((address) => addresses.has(address));
    for (const address of added) kept.splice(insertionPoint(kept, address), 0, address);
    sorted = kept;
  }
  lastOrder = { addresses, sorted };
  return sorted;
}

const noSymbols: readonly SymbolEntry[] = [];

const rowsByProgram = new WeakMap<LadderProgram, readonly SymbolRow[]>();

/** Every used address and every address with a symbol, in natural order (I:0/2 before I:0/10). */
export function symbolTableRows(program: LadderProgram): readonly SymbolRow[] {
  const known = rowsByProgram.get(program);
  if (known !== undefined) return known;
  const uses = addressUses(program);
  const symbols = symbolsByAddress(program.symbols ?? noSymbols);
  const addresses = naturalOrder(new Set([...uses.keys(), ...symbols.keys()]));
  const rows = addresses.map((address) => {
    const symbol = symbols.get(address);
    return {
      address,
      name: symbol?.name ?? '',
      description: symbol?.description ?? '',
      uses: uses.get(address) ?? [],
    };
  });
  rowsByProgram.set(program, rows);
  return rows;
}

/** The rows whose address, name or description holds the filter text, ignoring case. */
export function filterSymbolRows(rows: readonly SymbolRow[], filter: string): readonly SymbolRow[] {
  const wanted = filter.trim().toLowerCase();
  if (wanted === '') return rows;
  return rows.filter(
    (row) =>
      row.address.toLowerCase().includes(wanted) ||
      row.name.toLowerCase().includes(wanted) ||
      row.description.toLowerCase().includes(wanted),
  );
}

/** The rung numbers (from 1) of the uses, each once, with the first use of each rung. */
export function usedInRungs(row: SymbolRow): readonly AddressUse[] {
  const seen = new Set<number>();
  return row.uses.filter((use) => !seen.has(use.rungIdx) && seen.add(use.rungIdx) !== undefined);
}

/** The address's live value: from the table that holds it, a timer's accumulated or a counter's count. */
export function liveValueText(state: EngineState, address: string): string {
  const point = state.inputs.get(address) ?? state.outputs.get(address) ?? state.memory.get(address);
  if (point !== undefined) return formatValue(point.value);
  const timer = state.timers.get(address);
  if (timer !== undefined) return String(timer.accumulated);
  const counter = state.counters.get(address);
  if (counter !== undefined) return String(counter.current);
  return '–';
}
