import type { LadderElement, LadderProgram, Rung, SymbolEntry } from '../../core_facade/records';
import { isList } from '../../diagram/element_kind';
import { addressesOf, forEachRungInstruction } from '../symbol_table/address_uses';

/** A place the find bar goes to: an instruction (with its top-level index) or, for a comment, a rung. */
export interface FindMatch {
  readonly rungIdx: number;
  readonly elIdx?: number;
  readonly element?: LadderElement;
}

/** One place of a rung that is searched: an instruction (with its top-level index) or, without one, the rung's comment. */
interface SearchEntry {
  readonly elIdx?: number;
  readonly element?: LadderElement;
  /** Everything the place is found by, lower case, one text per line. */
  readonly text: string;
}

/** What an address's symbol is found by, lower case, for each symbols list. */
const symbolTextsByList = new WeakMap<readonly SymbolEntry[], ReadonlyMap<string, string>>();
/**
 * Each rung's search entries, for each symbols list. An edit republishes one rung and keeps the
 * others and the symbols list the same objects, so a find after it reads the texts of every
 * other rung as they were made before; a new symbols list makes them anew as they are asked for.
 */
const entriesBySymbols = new WeakMap<readonly SymbolEntry[], WeakMap<Rung, readonly SearchEntry[]>>();
const noSymbols: readonly SymbolEntry[] = [];

function symbolTexts(symbols: readonly SymbolEntry[]): ReadonlyMap<string, string> {
  const known = symbolTextsByList.get(symbols);
  if (known !== undefined) return known;
  const texts = new Map<string, string>();
  for (const { address, name, description = '' } of symbols)
    texts.set(address, `${name}\n${description}`.toLowerCase());
  symbolTextsByList.set(symbols, texts);
  return texts;
}

/**
 * What a rung is searched by, in drawing order: its comment (the rung itself), then each
 * instruction with its addresses and instance ids, the names and descriptions of their symbols,
 * and a no-op's comment.
 */
function rungEntries(rung: Rung, symbols: ReadonlyMap<string, string>): readonly SearchEntry[] {
  const entries: SearchEntry[] = [];
  if (typeof rung.comment === 'string' && rung.comment !== '') entries.push({ text: rung.comment.toLowerCase() });
  forEachRungInstruction(rung, (elIdx, element) => {
    const texts: string[] = [];
    for (const address of addressesOf(element)) {
      texts.push(address.toLowerCase());
      const symbol = symbols.get(address);
      if (symbol !== undefined) texts.push(symbol);
    }
    const comment = (element as { readonly comment?: unknown }).comment;
    if (element.type === 'noop' && typeof comment === 'string') texts.push(comment.toLowerCase());
    if (texts.length > 0) entries.push({ elIdx, element, text: texts.join('\n') });
  });
  return entries;
}

/** Calls `visit` with each rung's search entries, made for the rungs that have none yet. */
function forEachRungEntries(
  program: LadderProgram,
  visit: (rungIdx: number, entries: readonly SearchEntry[]) => void,
): void {
  const symbols = program.symbols !== undefined && isList(program.symbols) ? program.symbols : noSymbols;
  const texts = symbolTexts(symbols);
  let byRung = entriesBySymbols.get(symbols);
  if (byRung === undefined) entriesBySymbols.set(symbols, (byRung = new WeakMap()));
  const rungs = isList(program.rungs) ? program.rungs : [];
  rungs.forEach((rung, rungIdx) => {
    if (typeof rung !== 'object' || rung === null) return;
    let entries = byRung.get(rung);
    if (entries === undefined) byRung.set(rung, (entries = rungEntries(rung, texts)));
    visit(rungIdx, entries);
  });
}

/**
 * Makes the search texts of the rungs that have none yet, so that the first query typed only
 * reads them: the find bar asks when it opens and after each edit.
 */
export function prepareSearch(program: LadderProgram): void {
  forEachRungEntries(program, () => undefined);
}

/** Every place whose texts hold the query, ignoring case, in drawing order; none for an empty query. */
export function findMatches(program: LadderProgram, query: string): readonly FindMatch[] {
  const wanted = query.trim().toLowerCase();
  if (wanted === '') return [];
  const matches: FindMatch[] = [];
  forEachRungEntries(program, (rungIdx, entries) => {
    for (const { elIdx, element, text } of entries) {
      if (!text.includes(wanted)) continue;
      matches.push(element === undefined ? { rungIdx } : { rungIdx, elIdx: elIdx!, element });
    }
  });
  return matches;
}

/** The match after (`step` 1) or before (-1) `current`, wrapping around; -1 when there is none. */
export function steppedMatch(count: number, current: number, step: 1 | -1): number {
  if (count === 0) return -1;
  if (current < 0) return step === 1 ? 0 : count - 1;
  return (current + step + count) % count;
}

/** "n of m", or "No matches". */
export const matchCountText = (count: number, current: number): string =>
  count === 0 ? 'No matches' : `${current + 1} of ${count}`;
