import type { LadderElement, LadderProgram, Rung, SymbolEntry } from '../../core_facade/records';
import { isList } from '../../diagram/element_kind';
import { addressesOf, forEachRungInstruction } from '../symbol_table/address_uses';
import { LoweredTexts } from './lowered_texts';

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
  /** The instruction's addresses: their symbols' names and descriptions find it too. */
  readonly addresses: readonly string[];
}

/** A rung's places in drawing order, and the texts each is found by of its own, one a line, as written. */
interface RungSearch {
  readonly entries: readonly SearchEntry[];
  readonly texts: readonly string[];
}

/**
 * Each rung's places, by rung record: an edit republishes one rung and keeps the others the same
 * objects, so only the rungs it touched are read again. A rung's own texts do not hold its
 * symbols, so that a change of a name or description leaves every rung's as it was.
 */
const searchByRung = new WeakMap<Rung, RungSearch>();

/**
 * What a rung is searched by, in drawing order: its comment (the rung itself), then each
 * instruction with its addresses and instance ids, and a no-op's comment.
 */
function rungSearch(rung: Rung): RungSearch {
  const known = searchByRung.get(rung);
  if (known !== undefined) return known;
  const entries: SearchEntry[] = [];
  const texts: string[] = [];
  if (typeof rung.comment === 'string' && rung.comment !== '') {
    entries.push({ addresses: [] });
    texts.push(rung.comment);
  }
  forEachRungInstruction(rung, (elIdx, element) => {
    const addresses = addressesOf(element);
    const comment = (element as { readonly comment?: unknown }).comment;
    const noopComment = element.type === 'noop' && typeof comment === 'string' ? [comment] : [];
    if (addresses.length === 0 && noopComment.length === 0) return;
    entries.push({ elIdx, element, addresses });
    texts.push([...addresses, ...noopComment].join('\n'));
  });
  const made = { entries, texts };
  searchByRung.set(rung, made);
  return made;
}

/**
 * The rungs of a program are searched in blocks of about 64: a query is a scan of each block's
 * texts, lowered in one string, and an edit makes again only the block of the rung it renewed.
 * Where a block ends is decided by its last rung record alone (one in 64 ends one, in the order
 * they are first seen), not by its place, so that a rung inserted or deleted leaves every other
 * block as it was.
 */
interface SearchBlock {
  readonly rungs: readonly Rung[];
  /** The places of the block's rungs, rung after rung. */
  readonly entries: readonly SearchEntry[];
  /** The rung of each place, counted from the block's first. */
  readonly rungOf: Int32Array;
  readonly texts: LoweredTexts;
  /** The numbers of the addresses of each place `n`: from `addressesFrom[n]` to `addressesFrom[n + 1]`. */
  readonly addressesFrom: Int32Array;
  readonly addressNumbers: Int32Array;
}

/**
 * A number for every address met in a rung, so that a query marks the addresses whose symbols
 * hold it in a plain array, and each place is checked by indexing it.
 */
const addressNumbers = new Map<string, number>();

function addressNumber(address: string): number {
  let number = addressNumbers.get(address);
  if (number === undefined) addressNumbers.set(address, (number = addressNumbers.size));
  return number;
}

const blockLength = 64;
const rungOrdinals = new WeakMap<Rung, number>();
let rungsSeen = 0;

function endsBlock(rung: Rung): boolean {
  let ordinal = rungOrdinals.get(rung);
  if (ordinal === undefined) rungOrdinals.set(rung, (ordinal = rungsSeen++));
  return ordinal % blockLength === blockLength - 1;
}

/** Each block by its first rung record. */
const blockByFirstRung = new WeakMap<Rung, SearchBlock>();

function searchBlock(rungs: readonly Rung[], start: number, end: number): SearchBlock {
  const known = blockByFirstRung.get(rungs[start]!);
  if (known !== undefined && known.rungs.length === end - start && known.rungs.every((r, n) => r === rungs[start + n]))
    return known;
  const entries: SearchEntry[] = [];
  const rungOf: number[] = [];
  const texts: string[] = [];
  const addressesFrom: number[] = [0];
  const numbers: number[] = [];
  for (let rungIdx = start; rungIdx < end; rungIdx++) {
    const search = rungSearch(rungs[rungIdx]!);
    for (let n = 0; n < search.entries.length; n++) {
      const entry = search.entries[n]!;
      entries.push(entry);
      texts.push(search.texts[n]!);
      rungOf.push(rungIdx - start);
      for (const address of entry.addresses) numbers.push(addressNumber(address));
      addressesFrom.push(numbers.length);
    }
  }
  const made = {
    rungs: rungs.slice(start, end),
    entries,
    rungOf: Int32Array.from(rungOf),
    texts: new LoweredTexts(texts),
    addressesFrom: Int32Array.from(addressesFrom),
    addressNumbers: Int32Array.from(numbers),
  };
  blockByFirstRung.set(rungs[start]!, made);
  return made;
}

/** A program's blocks, each with the index of its first rung. */
type ProgramSearch = ReadonlyArray<{ readonly block: SearchBlock; readonly firstRung: number }>;

const searchByProgram = new WeakMap<LadderProgram, ProgramSearch>();

const emptyRung: Rung = Object.freeze({ id: '', enabled: true, series: [] });

const isRung = (rung: unknown): boolean => typeof rung === 'object' && rung !== null;

/** A program's blocks, made a block a step. */
function* programSearchSteps(program: LadderProgram): Generator<void, ProgramSearch> {
  // Anything that is not a rung record is searched as a rung with nothing in it.
  const listed = isList(program.rungs) ? program.rungs : [];
  const rungs: readonly Rung[] = listed.every(isRung)
    ? listed
    : listed.map((rung) => (isRung(rung) ? rung : emptyRung));
  const made: Array<{ block: SearchBlock; firstRung: number }> = [];
  let start = 0;
  for (let rungIdx = 0; rungIdx < rungs.length; rungIdx++) {
    if (!endsBlock(rungs[rungIdx]!) && rungIdx !== rungs.length - 1) continue;
    made.push({ block: searchBlock(rungs, start, rungIdx + 1), firstRung: start });
    start = rungIdx + 1;
    yield;
  }
  return made;
}

/** The symbols' names and descriptions in blocks of this many, each lowered in one. */
const symbolBlockLength = 2048;

/** A symbols list's blocks, each with the index of its first symbol. */
type SymbolSearch = ReadonlyArray<{ readonly texts: LoweredTexts; readonly first: number }>;

function* symbolSearchSteps(symbols: readonly SymbolEntry[]): Generator<void, SymbolSearch> {
  const made: Array<{ texts: LoweredTexts; first: number }> = [];
  for (let first = 0; first < symbols.length; first += symbolBlockLength) {
    const texts = symbols
      .slice(first, first + symbolBlockLength)
      .map(({ name, description = '' }) => `${name}\n${description}`);
    made.push({ texts: new LoweredTexts(texts), first });
    yield;
  }
  return made;
}

/** Each symbols list's search, made once per list. */
const symbolSearchByList = new WeakMap<readonly SymbolEntry[], SymbolSearch>();

const noSymbols: readonly SymbolEntry[] = [];

const symbolsOf = (program: LadderProgram): readonly SymbolEntry[] =>
  program.symbols !== undefined && isList(program.symbols) ? program.symbols : noSymbols;

function* preparationSteps(program: LadderProgram): Generator<void, void> {
  if (!searchByProgram.has(program)) searchByProgram.set(program, yield* programSearchSteps(program));
  const symbols = symbolsOf(program);
  if (!symbolSearchByList.has(symbols)) symbolSearchByList.set(symbols, yield* symbolSearchSteps(symbols));
}

/** The preparations under way, each to go on at its next step. */
const preparations = new WeakMap<LadderProgram, Generator<void, void>>();

/**
 * Makes the search texts of the program (of the rungs and symbols that have none yet), so that a
 * query only reads them: for about `milliseconds` (a step at least), false while more steps are
 * to come; in one go by default.
 */
export function prepareSearch(program: LadderProgram, milliseconds = Infinity): boolean {
  if (searchByProgram.has(program) && symbolSearchByList.has(symbolsOf(program))) return true;
  let steps = preparations.get(program);
  if (steps === undefined) preparations.set(program, (steps = preparationSteps(program)));
  const until = performance.now() + milliseconds;
  while (steps.next().done !== true) if (performance.now() >= until) return false;
  preparations.delete(program);
  return true;
}

/** Every place whose texts, or its addresses' symbols, hold the query, ignoring case, in drawing order; none for an empty query. */
export function findMatches(program: LadderProgram, query: string): readonly FindMatch[] {
  const wanted = query.trim().toLowerCase();
  if (wanted === '') return [];
  prepareSearch(program);
  const blocks = searchByProgram.get(program)!;
  // The addresses whose symbols hold the query; one that no rung uses is not a place.
  const symbols = symbolsOf(program);
  const named = new Uint8Array(addressNumbers.size);
  let anyNamed = false;
  for (const { texts, first } of symbolSearchByList.get(symbols)!)
    texts.forEachMatch(wanted, (n) => {
      const number = addressNumbers.get(symbols[first + n]!.address);
      if (number === undefined) return;
      named[number] = 1;
      anyNamed = true;
    });
  const matches: FindMatch[] = [];
  for (const { block, firstRung } of blocks) {
    const found = new Uint8Array(block.entries.length);
    block.texts.forEachMatch(wanted, (n) => (found[n] = 1));
    if (anyNamed)
      for (let n = 0; n < found.length; n++)
        for (let at = block.addressesFrom[n]!; found[n] === 0 && at < block.addressesFrom[n + 1]!; at++)
          if (named[block.addressNumbers[at]!] === 1) found[n] = 1;
    found.forEach((isFound, n) => {
      if (isFound === 0) return;
      const { elIdx, element } = block.entries[n]!;
      const rungIdx = firstRung + block.rungOf[n]!;
      matches.push(element === undefined ? { rungIdx } : { rungIdx, elIdx: elIdx!, element });
    });
  }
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
