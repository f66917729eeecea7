import type { LadderElement } from '../../core_facade/records';
import { isContact } from '../element_kind';
import { valueIsOn, type PowerFlowState } from '../power/power_flow';
import type { SymbolBox } from './symbol_box';

/**
 * Whether a contact's address holds a true input, which the user set by hand: the contact then
 * carries a marker, running or stopped. Nothing else sets inputs, so without the user's inputs no
 * marker is drawn.
 */
export function inputMarked(element: LadderElement, state: PowerFlowState): boolean {
  return (
    isContact(element) && typeof element.address === 'string' && valueIsOn(state.inputs.get(element.address)?.value)
  );
}

/** A small filled dot at the left of the address label. */
export function InputMarker({ box }: { readonly box: SymbolBox }) {
  return (
    <circle class="input-marker" cx={box.x + 4} cy={box.cy - 7} r={2.5} fill="var(--success)" pointer-events="none" />
  );
}
