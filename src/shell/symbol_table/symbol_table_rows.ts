import type { EngineState } from '../../core_facade/engine_state';
import type { LadderProgram, SymbolEntry } from '../../core_facade/records';
import { formatValue } from '../data_drawer/drawer_rows';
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

function naturalSort(addresses: readonly string[]): string[] {
  const keyed = addresses.map((address) => ({ address, key: naturalKey(address) }));
  keyed.sort((a, b) => (a.key < b.key ? -1 : a.key > b.key ? 1 : a.address < b.address ? -1 : 1));
  return keyed.map(({ address }) => address);
}

const rowsByProgram = new WeakMap<LadderProgram, readonly SymbolRow[]>();

/** Every used address and every address with a symbol, in natural order (I:0/2 before I:0/10). */
export function symbolTableRows(program: LadderProgram): readonly SymbolRow[] {
  const known = rowsByProgram.get(program);
  if (known !== undefined) return known;
  const uses = addressUses(program);
  const symbols = new Map<string, SymbolEntry>();
  for (const symbol of program.symbols ?? []) symbols.set(symbol.address, symbol);
  const addresses = naturalSort([...new Set([...uses.keys(), ...symbols.keys()])]);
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
