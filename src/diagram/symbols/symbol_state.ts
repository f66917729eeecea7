import type { SymbolFlags } from '../power/power_flow';

/** How a symbol is coloured for its flags. */
export interface SymbolState {
  /** The plate turns green and pulses: the instruction is lit or the engine runs. */
  readonly plateActive: boolean;
  /** Strokes and unclassed texts turn green: the instruction conducts or its output is on. */
  readonly lit: boolean;
  readonly main: string;
  readonly secondary: string;
}

export function symbolState(flags: SymbolFlags): SymbolState {
  const lit = flags.isActive || flags.isEnergized;
  return {
    plateActive: lit || flags.isRunning,
    lit,
    main: lit ? 'var(--success)' : 'var(--text-primary)',
    secondary: lit ? 'var(--success)' : 'var(--text-secondary)',
  };
}
