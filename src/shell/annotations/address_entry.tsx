import { createContext } from 'preact';
import { memo } from 'preact/compat';
import type { LadderProgram, SymbolEntry } from '../../core_facade/records';
import { addressForEntry, programAddressSuggestions } from './address_names';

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
 * The suggestions of every address field: each address the program uses or names, labelled with
 * its name. Shown only while the program has symbols, as the fields point at it only then.
 */
export const AddressSuggestionList = memo(function AddressSuggestionList({
  program,
}: {
  readonly program: LadderProgram | undefined;
}) {
  if (program?.symbols === undefined || program.symbols.length === 0) return null;
  return (
    <datalist id={addressListId}>
      {programAddressSuggestions(program).map(({ value, label }) => (
        <option key={value} value={value} label={label} />
      ))}
    </datalist>
  );
});
