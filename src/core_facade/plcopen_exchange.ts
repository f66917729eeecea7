import type { RawCoreModule } from 'rungwerk-core-module';

// The core's PLCopen XML rules, typed. The XML tree crosses as its compact JSON form (a flat
// array, see src/exchange/xml_compact.h); XML text is the page's business (src/shell/plcopen).

/** One POU of a project as the import offers it. */
export interface PouEntry {
  readonly name: string;
  /** What its bodies are written in, such as "LD" or "ST, FBD". */
  readonly languages: string;
  readonly importable: boolean;
}

export interface PlcopenExportResult {
  /** The project's tree in compact form. */
  readonly tree: unknown[];
  /** What other tools will see approximated, or "". */
  readonly approximations: string;
}

export interface PlcopenImportResult {
  /** The imported program's JSON document. */
  readonly document: string;
  /** What could not be imported, one line each. */
  readonly notImported: readonly string[];
  /** Rung comments and symbols, for the program once it can hold them. */
  readonly comments: readonly { readonly rung: number; readonly text: string }[];
  readonly symbols: readonly { readonly address: string; readonly name: string; readonly description: string }[];
}

export type Refusal = { readonly error: string };

export interface PlcopenExchange {
  export(document: string, creationDateTime: string): PlcopenExportResult | Refusal;
  pous(tree: string): readonly PouEntry[] | Refusal;
  importPou(tree: string, pouName: string, now: number): PlcopenImportResult | Refusal;
}

export function isRefusal(value: unknown): value is Refusal {
  return typeof value === 'object' && value !== null && 'error' in value;
}

export function plcopenExchangeOf(
  raw: Pick<RawCoreModule, 'plcopenExport' | 'plcopenPous' | 'plcopenImport'>,
): PlcopenExchange {
  return {
    export: (document, creationDateTime) =>
      JSON.parse(raw.plcopenExport(document, creationDateTime)) as PlcopenExportResult | Refusal,
    pous(tree) {
      const answer = JSON.parse(raw.plcopenPous(tree)) as { pous: PouEntry[] } | Refusal;
      return isRefusal(answer) ? answer : answer.pous;
    },
    importPou: (tree, pouName, now) =>
      JSON.parse(raw.plcopenImport(tree, pouName, now)) as PlcopenImportResult | Refusal,
  };
}
