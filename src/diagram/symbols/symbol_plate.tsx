import type { ComponentChildren } from 'preact';
import { plateMargin } from '../layout/drawing_geometry';
import type { SymbolBox } from './symbol_box';
import type { InstructionLabel } from '../access/instruction_label';

/** What assistive technology reads of an instruction's group: an image with its spoken name. */
function labelAttributes(label: InstructionLabel | undefined) {
  return label === undefined ? {} : { id: label.id, role: 'img' as const, 'aria-label': label.name };
}

function plateClass(active: boolean): string {
  return active ? 'element-plate active' : 'element-plate';
}

interface DraggableGroupProps {
  readonly active: boolean;
  readonly onClick: (() => void) | undefined;
  readonly onDragStart: ((event: DragEvent) => void) | undefined;
  readonly label?: InstructionLabel | undefined;
  readonly children: ComponentChildren;
}

/**
 * The group around one instruction symbol: a click target and a drag source. The click stops
 * here so that nothing beneath the symbol reacts to it.
 */
export function DraggableGroup({ active, onClick, onDragStart, label, children }: DraggableGroupProps) {
  return (
    <g
      {...labelAttributes(label)}
      class={plateClass(active)}
      // The draggable attribute alone does not make an SVG shape a drag source in Chromium or
      // WebKit; the user-drag style does.
      style={{ cursor: 'pointer', WebkitUserDrag: 'element' }}
      draggable={true}
      onClick={(event) => {
        event.stopPropagation();
        onClick?.();
      }}
      onDragStart={onDragStart}
    >
      {children}
    </g>
  );
}

interface PlainGroupProps {
  readonly active: boolean;
  readonly onClick: (() => void) | undefined;
  readonly label?: InstructionLabel | undefined;
  readonly children: ComponentChildren;
}

/** The group of the compact branch symbol: clickable, but no drag source. */
export function PlainGroup({ active, onClick, label, children }: PlainGroupProps) {
  return (
    <g
      {...labelAttributes(label)}
      class={plateClass(active)}
      onClick={(event) => {
        event.stopPropagation();
        onClick?.();
      }}
    >
      {children}
    </g>
  );
}

/** The white plate beneath a symbol; its colours come only from the theme's classes. */
export function Plate({ box }: { readonly box: SymbolBox }) {
  return (
    <rect
      class="element-bg"
      x={box.x - plateMargin}
      y={box.y - plateMargin}
      width={box.width + 2 * plateMargin}
      height={box.height + 2 * plateMargin}
      rx={4}
    />
  );
}

/** A label just above the plate. */
export function LabelAbove({ box, text }: { readonly box: SymbolBox; readonly text: string }) {
  return (
    <text class="element-label-above" x={box.cx} y={box.y - 7} text-anchor="middle" font-size={9}>
      {text}
    </text>
  );
}

/** A label just below the plate. */
export function LabelBelow({ box, text }: { readonly box: SymbolBox; readonly text: string }) {
  return (
    <text class="element-label" x={box.cx} y={box.y + box.height + 16} text-anchor="middle" font-size={9}>
      {text}
    </text>
  );
}
