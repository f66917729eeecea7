import type { LadderElement } from '../../core_facade/records';
import { valueIsOn, type PowerFlowState } from '../power/power_flow';
import type { SymbolBox } from './symbol_box';

/**
 * Whether the address that a symbol draws holds a true input, which the user set by hand: the
 * symbol then carries a marker, running or stopped, wherever the address is drawn (the contacts
 * that read it, and a coil on it, whose output the input then hides from those contacts).
 * Nothing else sets inputs, so without the user's inputs no marker is drawn.
 */
export function inputMarked(element: LadderElement, state: PowerFlowState): boolean {
  const address = 'address' in element ? element.address : undefined;
  return typeof address === 'string' && valueIsOn(state.inputs.get(address)?.value);
}

/** A small filled dot at the left of the address label. */
export function InputMarker({ box }: { readonly box: SymbolBox }) {
  return (
    <circle class="input-marker" cx={box.x + 4} cy={box.cy - 7} r={2.5} fill="var(--success)" pointer-events="none" />
  );
}
