import type { CoilElement } from '../../core_facade/records';
import { coilLetter, coilMnemonic } from './symbol_texts';
import type { SymbolBox } from './symbol_box';
import { LabelAbove, LabelBelow } from './symbol_plate';

export function CoilSymbol({ element, box }: { readonly element: CoilElement; readonly box: SymbolBox }) {
  const { cx, cy, state } = box;
  const letter = coilLetter(element);
  return (
    <>
      <circle
        cx={cx}
        cy={cy}
        r={Math.min(box.width, box.height) / 2 - 1}
        fill="none"
        stroke={state.main}
        stroke-width={2.5}
      />
      {letter !== undefined && (
        <text x={cx} y={cy + 4} text-anchor="middle" font-size={10} font-weight={900} fill={state.main}>
          {letter}
        </text>
      )}
      <LabelAbove box={box} text={element.address} />
      <LabelBelow box={box} text={coilMnemonic(element)} />
    </>
  );
}
