import type { RefObject } from 'preact';
import { useLayoutEffect, useState } from 'preact/hooks';

interface RingBox {
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly height: number;
}

const sameBox = (a: RingBox | undefined, b: RingBox | undefined) =>
  a === b ||
  (a !== undefined && b !== undefined && a.x === b.x && a.y === b.y && a.width === b.width && a.height === b.height);

/**
 * The ring around the focused instruction's group, measured from the drawing after each render.
 * The theme shows it only while the drawing has the keyboard's focus; the selected instruction
 * is brought into view while it has.
 */
export function useFocusRing(svgRef: RefObject<SVGSVGElement>, focusedId: string | undefined): RingBox | undefined {
  const [box, setBox] = useState<RingBox | undefined>(undefined);
  useLayoutEffect(() => {
    const svg = svgRef.current;
    const group = focusedId === undefined || svg === null ? null : svg.ownerDocument.getElementById(focusedId);
    const next =
      group instanceof SVGGraphicsElement && typeof group.getBBox === 'function' ? group.getBBox() : undefined;
    const measured = next === undefined ? undefined : { x: next.x, y: next.y, width: next.width, height: next.height };
    setBox((previous) => (sameBox(previous, measured) ? previous : measured));
  });
  useLayoutEffect(() => {
    const svg = svgRef.current;
    if (focusedId === undefined || svg === null || svg.ownerDocument.activeElement !== svg) return;
    const group = svg.ownerDocument.getElementById(focusedId);
    group?.scrollIntoView?.({ block: 'nearest', inline: 'nearest' });
  }, [focusedId]);
  return box;
}

/** The ring itself; the theme hides it unless the drawing was focused by keyboard. */
export function FocusRing({ box }: { readonly box: RingBox | undefined }) {
  if (box === undefined) return null;
  return (
    <rect
      class="instruction-focus-ring"
      x={box.x - 5}
      y={box.y - 5}
      width={box.width + 10}
      height={box.height + 10}
      rx={6}
      fill="none"
      stroke="var(--accent)"
      stroke-width={2.5}
      pointer-events="none"
    />
  );
}
