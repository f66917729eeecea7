import type { RawAnnotationFunctions, RawEngineSession } from 'rungwerk-core-module';

/**
 * What a program says about itself: rung comments, the enabled switch, the symbols of addresses
 * and renaming an address everywhere. Each change is one step of the edit history and reloads the
 * program (which stops a run); a refusal changes nothing and says why.
 */
export interface AnnotationCommands {
  /** "" removes the comment. False when the rung is gone or already says so. */
  setRungComment(rungIdx: number, comment: string): boolean;
  setRungEnabled(rungIdx: number, enabled: boolean): boolean;
  /** Sets an address's name and description (both "" removes its symbol); returns why not, if refused. */
  setSymbol(address: string, name: string, description: string): string | undefined;
  /** Every use of `from`, and its symbol, moved to `to`; returns why not, if refused. */
  renameAddress(from: string, to: string): string | undefined;
  /** Whether renaming `from` to `to` would join it with an address in use or with a symbol. */
  renameWouldMerge(from: string, to: string): boolean;
  /**
   * Every use of `from` becomes `to`; `to` keeps its symbol (`from`'s is dropped) or, having
   * none, takes `from`'s. Returns why not, if refused.
   */
  mergeAddress(from: string, to: string): string | undefined;
  /** The symbol table as CSV (header "address,name,description", CRLF rows). */
  symbolCsv(): string;
  /**
   * Sets the symbols of the CSV's rows; returns why not (naming the line), if refused. Hand a
   * file's bytes as they are: the core checks that they are UTF-8.
   */
  importSymbolCsv(text: string | Uint8Array): string | undefined;
}

const refusal = (message: string): string | undefined => (message === '' ? undefined : message);

export function annotationCommands(raw: RawAnnotationFunctions, session: RawEngineSession): AnnotationCommands {
  return {
    setRungComment: (rungIdx, comment) => raw.setRungComment(session, rungIdx, comment),
    setRungEnabled: (rungIdx, enabled) => raw.setRungEnabled(session, rungIdx, enabled),
    setSymbol: (address, name, description) => refusal(raw.setSymbol(session, address, name, description)),
    renameAddress: (from, to) => refusal(raw.renameAddress(session, from, to)),
    renameWouldMerge: (from, to) => raw.renameWouldMerge(session, from, to),
    mergeAddress: (from, to) => refusal(raw.mergeAddress(session, from, to)),
    symbolCsv: () => raw.symbolCsv(session),
    importSymbolCsv: (text) => refusal(raw.importSymbolCsv(session, text)),
  };
}
