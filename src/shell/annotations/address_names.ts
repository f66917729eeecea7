import type { LadderElement, LadderProgram, SymbolEntry } from '../../core_facade/records';
import { symbolTableRows } from '../symbol_table/symbol_table_rows';

/** The fields of the instruction editors that hold an address (their form names). */
const addressFields: ReadonlySet<string> = new Set([
  'address',
  'resetAddress',
  'outputAddress',
  'inputA',
  'inputB',
  'source',
  'destination',
  'inputAddress',
]);

export const isAddressField = (name: string | undefined): boolean => name !== undefined && addressFields.has(name);

/**
 * What an address field stands for once the user commits its text: the address of the symbol
 * whose name it is, or the text itself. Names never hold ':' and addresses are taken as typed,
 * so a text that is an address stays one.
 */
export function addressForEntry(text: string, symbols: readonly SymbolEntry[] | undefined): string {
  if (text === '' || symbols === undefined) return text;
  const trimmed = text.trim();
  const named = symbols.find((symbol) => symbol.name !== '' && symbol.name === trimmed);
  return named === undefined ? text : named.address;
}

/** One suggestion of an address field: the address as the value, its name and description as the label. */
export interface AddressSuggestion {
  readonly value: string;
  readonly label: string;
}

/** Each address given, labelled with its name and description, in the order given. */
export function addressSuggestions(symbols: readonly SymbolEntry[] | undefined): readonly AddressSuggestion[] {
  if (symbols === undefined) return [];
  return symbols.map(({ address, name, description = '' }) => ({
    value: address,
    label: [name, description].filter((text) => text !== '').join(' — '),
  }));
}

/**
 * What an address field offers: every address the program uses, named or not, and every address
 * with a symbol, in the symbol table's order, so that an address typed once is offered again.
 */
export const programAddressSuggestions = (program: LadderProgram): readonly AddressSuggestion[] =>
  addressSuggestions(symbolTableRows(program));

/**
 * The address that an instruction's Name and Description fields describe: the one its symbol
 * shows (a contact's, coil's or one-shot's address, a timer's or counter's instance), else the
 * address it writes.
 */
export function describedAddressOf(element: LadderElement): string | undefined {
  const field = (name: string): string | undefined => {
    const value = (element as { readonly [field: string]: unknown })[name];
    return typeof value === 'string' && value !== '' ? value : undefined;
  };
  switch (element.type) {
    case 'contact':
    case 'coil':
    case 'oneshot':
      return field('address');
    case 'timer':
    case 'counter':
      return field('instanceId');
    case 'gate':
    case 'math':
    case 'compare':
      return field('outputAddress');
    case 'move':
    case 'scale':
      return field('destination');
    default:
      return undefined;
  }
}

/** Each symbols list by address, made once per list. */
const symbolsByAddressOf = new WeakMap<readonly SymbolEntry[], ReadonlyMap<string, SymbolEntry>>();

/**
 * The symbols by address, made once per list: the panel asks on every redraw, and an edit of an
 * instruction keeps the program's list the same object.
 */
export function symbolsByAddress(symbols: readonly SymbolEntry[]): ReadonlyMap<string, SymbolEntry> {
  const known = symbolsByAddressOf.get(symbols);
  if (known !== undefined) return known;
  const made = new Map<string, SymbolEntry>();
  for (const symbol of symbols) if (!made.has(symbol.address)) made.set(symbol.address, symbol);
  symbolsByAddressOf.set(symbols, made);
  return made;
}

/** The symbol of an address, if it has one. */
export const symbolOf = (symbols: readonly SymbolEntry[] | undefined, address: string): SymbolEntry | undefined =>
  symbols === undefined ? undefined : symbolsByAddress(symbols).get(address);
