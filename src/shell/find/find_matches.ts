import type { LadderElement, LadderProgram } from '../../core_facade/records';
import { isList } from '../../diagram/element_kind';
import { addressesOf, forEachInstruction } from '../symbol_table/address_uses';

/** A place the find bar goes to: an instruction (with its top-level index) or, for a comment, a rung. */
export interface FindMatch {
  readonly rungIdx: number;
  readonly elIdx?: number;
  readonly element?: LadderElement;
}

interface SearchEntry {
  readonly match: FindMatch;
  /** Everything the place is found by, lower case, one text per line. */
  readonly text: string;
}

const indexByProgram = new WeakMap<LadderProgram, readonly SearchEntry[]>();

/**
 * What the program is searched by, in drawing order: each rung's comment (the rung itself), then
 * each instruction with its addresses and instance ids, the names and descriptions of their
 * symbols, and a no-op's comment. Built once per program.
 */
function searchIndex(program: LadderProgram): readonly SearchEntry[] {
  const known = indexByProgram.get(program);
  if (known !== undefined) return known;
  const symbols = new Map<string, string>();
  for (const { address, name, description = '' } of program.symbols ?? []) {
    symbols.set(address, `${name}\n${description}`);
  }
  const entries: SearchEntry[] = [];
  let lastRung = -1;
  const rungs = isList(program.rungs) ? program.rungs : [];
  forEachInstruction(program, (rungIdx, elIdx, element) => {
    while (lastRung < rungIdx) addRungComment(++lastRung);
    const texts: string[] = [];
    for (const address of addressesOf(element)) {
      texts.push(address);
      const symbol = symbols.get(address);
      if (symbol !== undefined) texts.push(symbol);
    }
    const comment = (element as { readonly comment?: unknown }).comment;
    if (element.type === 'noop' && typeof comment === 'string') texts.push(comment);
    if (texts.length > 0) entries.push({ match: { rungIdx, elIdx, element }, text: texts.join('\n').toLowerCase() });
  });
  function addRungComment(rungIdx: number) {
    const comment = rungs[rungIdx]?.comment;
    if (typeof comment === 'string' && comment !== '')
      entries.push({ match: { rungIdx }, text: comment.toLowerCase() });
  }
  while (lastRung < rungs.length - 1) addRungComment(++lastRung);
  indexByProgram.set(program, entries);
  return entries;
}

/** Every place whose texts hold the query, ignoring case, in drawing order; none for an empty query. */
export function findMatches(program: LadderProgram, query: string): readonly FindMatch[] {
  const wanted = query.trim().toLowerCase();
  if (wanted === '') return [];
  const matches: FindMatch[] = [];
  for (const entry of searchIndex(program)) if (entry.text.includes(wanted)) matches.push(entry.match);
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
