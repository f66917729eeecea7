import type { SymbolEntry } from '../../core_facade/records';
import { symbolOf } from './address_names';

/** What the question before a merge says: the question itself and what the merge does. */
export interface MergeQuestionText {
  readonly question: string;
  readonly detail: string;
}

/** A symbol as the question names it: its name, else its description in quotes. */
const symbolLabel = (symbol: SymbolEntry): string =>
  symbol.name !== '' ? symbol.name : `"${symbol.description ?? ''}"`;

/**
 * The question asked before renaming `from` onto `to`, an address already in use or with a
 * symbol. It says which symbol the merged address keeps, by the core's rule: `to`'s own, else
 * `from`'s, so that no name is lost without the user having read it.
 */
export function mergeQuestionText(
  from: string,
  to: string,
  symbols: readonly SymbolEntry[] | undefined,
): MergeQuestionText {
  const source = symbolOf(symbols, from);
  const target = symbolOf(symbols, to);
  const uses = `Every use of ${from} becomes ${to}.`;
  const kept =
    source !== undefined && target !== undefined
      ? ` ${to} keeps its symbol (${symbolLabel(target)}); the symbol of ${from} (${symbolLabel(source)}) is dropped.`
      : source !== undefined
        ? ` ${to} takes the symbol of ${from} (${symbolLabel(source)}).`
        : '';
  return { question: `Merge ${from} into ${to}?`, detail: uses + kept };
}
