import type { ContactElement } from '../../core_facade/records';
import { contactMnemonic, edgeTag } from './symbol_texts';
import { monoFont } from '../layout/drawing_geometry';
import type { SymbolBox } from './symbol_box';
import { LabelBelow } from './symbol_plate';

/** Two contact bars, shared with the one-shot symbol. */
export function ContactBars({ box }: { readonly box: SymbolBox }) {
  const { cx, cy, state } = box;
  return (
    <>
      <line
        x1={cx - 13}
        y1={cy - 11}
        x2={cx - 13}
        y2={cy + 11}
        stroke={state.main}
        stroke-width={2.5}
        stroke-linecap="round"
      />
      <line
        x1={cx + 13}
        y1={cy - 11}
        x2={cx + 13}
        y2={cy + 11}
        stroke={state.main}
        stroke-width={2.5}
        stroke-linecap="round"
      />
    </>
  );
}

export function ContactSymbol({ element, box }: { readonly element: ContactElement; readonly box: SymbolBox }) {
  const { cx, cy, y, state } = box;
  const tag = edgeTag(element);
  return (
    <>
      <ContactBars box={box} />
      {element.contactType !== 'NO' && (
        <line
          x1={cx - 13}
          y1={cy - 9}
          x2={cx + 13}
          y2={cy + 9}
          stroke={state.main}
          stroke-width={1.5}
          stroke-linecap="round"
        />
      )}
      <text class="element-label-above" x={cx} y={cy + 4} text-anchor="middle">
        {element.address}
      </text>
      {tag !== undefined && (
        <text
          x={cx}
          y={y - 7}
          text-anchor="middle"
          font-size={7.5}
          font-weight={700}
          fill={state.secondary}
          font-family={monoFont}
        >
          {tag}
        </text>
      )}
      <LabelBelow box={box} text={contactMnemonic(element)} />
    </>
  );
}
