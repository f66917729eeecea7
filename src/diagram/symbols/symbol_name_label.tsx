import type { LadderElement } from '../../core_facade/records';
import { monoFont } from '../layout/drawing_geometry';
import { isContact } from '../element_kind';
import type { SymbolBox } from './symbol_box';
import { edgeTag } from './symbol_texts';

/** Gap between the plate's top edge and the name's baseline; above a contact's edge tag when it has one. */
const nameGap = 7;
const aboveEdgeTag = 17;

/** The symbol's name above its plate (the address stays where it is drawn). */
export function SymbolNameLabel({
  box,
  element,
  name,
}: {
  readonly box: SymbolBox;
  readonly element: LadderElement;
  readonly name: string;
}) {
  const tagged = isContact(element) && edgeTag(element) !== undefined;
  return (
    <text
      class="element-symbol-name"
      x={box.cx}
      y={box.y - (tagged ? aboveEdgeTag : nameGap)}
      text-anchor="middle"
      font-size={9}
      font-weight={700}
      fill="var(--accent)"
      font-family={monoFont}
    >
      {name}
    </text>
  );
}
