import type { LadderElement } from '../../core_facade/records';
import { monoFont } from '../layout/drawing_geometry';
import { isCoil, isContact } from '../element_kind';
import type { SymbolBox } from './symbol_box';
import { edgeTag } from './symbol_texts';

/**
 * Gap between the plate's top edge and the name's baseline; higher above a coil's address and a
 * contact's edge tag, both drawn just above the plate.
 */
const nameGap = 7;
const aboveLabel = 17;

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
  const raised = isCoil(element) || (isContact(element) && edgeTag(element) !== undefined);
  return (
    <text
      class="element-symbol-name"
      x={box.cx}
      y={box.y - (raised ? aboveLabel : nameGap)}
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
