/**
 * Texts searched together, in lower case, in one string: a query is then a few scans of it by
 * the engine's own string search instead of a call per text. The texts are kept apart by a NUL,
 * so that a match never runs from one into the next (a query holding a NUL, which no field lets
 * anyone type, is looked for text by text instead).
 */
export class LoweredTexts {
  private readonly text: string;
  /** Where each text ends in `text` (its separator). */
  private readonly ends: Int32Array;

  constructor(texts: readonly string[]) {
    const joined = texts.join(separator);
    const lowered = joined.toLowerCase();
    // Lowering the whole at once is one call instead of one a text. A letter that lowers to more
    // than one (as 'İ' does) shifts the places after it, and then each text is lowered alone.
    const same = lowered.length === joined.length;
    const pieces = same ? texts : texts.map((text) => text.toLowerCase());
    this.text = same ? lowered : pieces.join(separator);
    this.ends = new Int32Array(pieces.length);
    let end = 0;
    pieces.forEach((piece, n) => {
      end += piece.length;
      this.ends[n] = end;
      end += separator.length;
    });
  }

  get count(): number {
    return this.ends.length;
  }

  /** Calls `found` with the index of every text that holds `wanted` (lower case, not empty), in order. */
  forEachMatch(wanted: string, found: (index: number) => void): void {
    if (wanted.includes(separator)) {
      for (let n = 0; n < this.ends.length; n++)
        if (this.text.slice(this.startOf(n), this.ends[n]).includes(wanted)) found(n);
      return;
    }
    let at = this.text.indexOf(wanted);
    while (at >= 0) {
      const n = this.textAt(at);
      found(n);
      at = this.text.indexOf(wanted, this.ends[n]! + separator.length);
    }
  }

  private startOf(n: number): number {
    return n === 0 ? 0 : this.ends[n - 1]! + separator.length;
  }

  /** The text that holds the place `at`: the first whose end lies after it. */
  private textAt(at: number): number {
    let low = 0;
    let high = this.ends.length - 1;
    while (low < high) {
      const mid = (low + high) >>> 1;
      if (this.ends[mid]! <= at) low = mid + 1;
      else high = mid;
    }
    return low;
  }
}

const separator = '\u0000';
