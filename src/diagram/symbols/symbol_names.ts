import type { LadderElement, SymbolEntry } from '../../core_facade/records';
import { isCoil, isContact, isCounter, isTimer } from '../element_kind';

/** The names of the program's symbols by address; addresses without a name are not in it. */
export type SymbolNames = ReadonlyMap<string, string>;

export const noSymbolNames: SymbolNames = new Map();

/** Longest name drawn whole above a symbol; a longer one is cut with an ellipsis. */
export const symbolNameChars = 14;

export function symbolNamesOf(symbols: readonly SymbolEntry[] | undefined): SymbolNames {
  if (symbols === undefined || symbols.length === 0) return noSymbolNames;
  const names = new Map<string, string>();
  for (const { address, name } of symbols) if (name !== '') names.set(address, name);
  return names;
}

/**
 * `previous` again when `next` holds the same names, so that an edit that left the symbols alone
 * (every edit republishes the program record, and its list with it) redraws no rung.
 */
export function sameOrNewNames(previous: SymbolNames, next: SymbolNames): SymbolNames {
  if (previous.size !== next.size) return next;
  for (const [address, name] of next) if (previous.get(address) !== name) return next;
  return previous;
}

/** The address whose name a symbol shows: a contact's or coil's address, a timer's or counter's instance. */
export function namedAddressOf(element: LadderElement): string | undefined {
  if (isContact(element) || isCoil(element)) return element.address;
  if (isTimer(element) || isCounter(element)) return element.instanceId;
  return undefined;
}

/** The name as drawn above the symbol. */
export function symbolNameText(name: string): string {
  const points = Array.from(name);
  return points.length <= symbolNameChars ? name : `${points.slice(0, symbolNameChars - 1).join('')}…`;
}

/** The name drawn above `element`, if its address has one. */
export function shownSymbolName(element: LadderElement, names: SymbolNames): string | undefined {
  if (names.size === 0) return undefined;
  const address = namedAddressOf(element);
  const name = address === undefined ? undefined : names.get(address);
  return name === undefined ? undefined : symbolNameText(name);
}
