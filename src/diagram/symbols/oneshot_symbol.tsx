import type { OneShotElement } from '../../core_facade/records';
import { ContactBars } from './contact_symbol';
import type { SymbolBox } from './symbol_box';
import { LabelBelow } from './symbol_plate';
import { oneShotMnemonic, oneShotPulsePoints } from './symbol_texts';

export function OneShotSymbol({ element, box }: { readonly element: OneShotElement; readonly box: SymbolBox }) {
  const { cx, cy, y, state } = box;
  return (
    <>
      <ContactBars box={box} />
      <polyline
        points={oneShotPulsePoints(element, cx, cy)}
        fill="none"
        stroke={state.main}
        stroke-width={1.75}
        stroke-linecap="round"
        stroke-linejoin="round"
      />
      {/* Unclassed on purpose: the watched address stays grey while the engine merely runs. */}
      <text x={cx} y={y - 7} text-anchor="middle" font-size={9} font-weight={700} fill={state.secondary}>
        {element.address}
      </text>
      <LabelBelow box={box} text={oneShotMnemonic(element)} />
    </>
  );
}
