import { createContext } from 'preact';
import { memo } from 'preact/compat';
import { useRef } from 'preact/hooks';
import type { LadderProgram, SymbolEntry } from '../../core_facade/records';
import { addressForEntry, programAddressSuggestions, type AddressSuggestion } from './address_names';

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
 * its name. Shown only while the program has symbols, as the fields point at it only then. The
 * options are drawn again only when what they offer changes: a program annotated throughout
 * offers tens of thousands, and an edit seldom changes them.
 */
export const AddressSuggestionList = memo(function AddressSuggestionList({
  program,
}: {
  readonly program: LadderProgram | undefined;
}) {
  const offered = useRef<readonly AddressSuggestion[]>([]);
  if (program?.symbols === undefined || program.symbols.length === 0) return null;
  const suggestions = programAddressSuggestions(program);
  if (!sameSuggestions(offered.current, suggestions)) offered.current = suggestions;
  return <SuggestionOptions suggestions={offered.current} />;
});

const sameSuggestions = (a: readonly AddressSuggestion[], b: readonly AddressSuggestion[]): boolean =>
  a.length === b.length && a.every((s, i) => s.value === b[i]!.value && s.label === b[i]!.label);

const SuggestionOptions = memo(function SuggestionOptions({
  suggestions,
}: {
  readonly suggestions: readonly AddressSuggestion[];
}) {
  return (
    <datalist id={addressListId}>
      {suggestions.map(({ value, label }) => (
        <option key={value} value={value} label={label} />
      ))}
    </datalist>
  );
});
