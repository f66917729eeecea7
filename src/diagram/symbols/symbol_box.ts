import type { SymbolState } from './symbol_state';

/** Where a symbol stands and how it is coloured: what every kind's drawing starts from. */
export interface SymbolBox {
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly height: number;
  readonly cx: number;
  readonly cy: number;
  readonly state: SymbolState;
}
