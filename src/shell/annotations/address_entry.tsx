import { createContext } from 'preact';
import { memo } from 'preact/compat';
import type { SymbolEntry } from '../../core_facade/records';
import { addressForEntry, addressSuggestions } from './address_names';

/**
 * What the address fields of the instruction editors offer while the program has symbols: the
 * list of suggestions they point at, and the address a committed text stands for.
 */
export interface AddressEntry {
  readonly listId: string;
  readonly resolve: (text: string) => string;
}

export const AddressEntryContext = createContext<AddressEntry | undefined>(undefined);

export const addressListId = 'address-suggestions';

export function addressEntryFor(symbols: readonly SymbolEntry[] | undefined): AddressEntry | undefined {
  if (symbols === undefined || symbols.length === 0) return undefined;
  return { listId: addressListId, resolve: (text) => addressForEntry(text, symbols) };
}

/**
 * The suggestions of every address field: the symbols' addresses, labelled with their names.
 * Drawn again only for another symbols list: a program annotated throughout has tens of thousands.
 */
export const AddressSuggestionList = memo(function AddressSuggestionList({
  symbols,
}: {
  readonly symbols: readonly SymbolEntry[] | undefined;
}) {
  if (symbols === undefined || symbols.length === 0) return null;
  return (
    <datalist id={addressListId}>
      {addressSuggestions(symbols).map(({ value, label }) => (
        <option key={value} value={value} label={label} />
      ))}
    </datalist>
  );
});
