import type { RungBand } from '../layout/rung_bands';

/** The rung whose band holds the drawing's y, if any. */
export function rungAtY(bands: readonly RungBand[], y: number): number | undefined {
  const index = bands.findIndex((band) => y >= band.top && y < band.top + band.height);
  return index < 0 ? undefined : index;
}

export interface RungBadgeRelease {
  /** Released over the badge's own rung: a click. */
  readonly onClick: (rungIdx: number, clientX: number, clientY: number) => void;
  /** Released over another rung: the pressed rung goes to that rung's place. */
  readonly onMove: (fromIdx: number, toIdx: number) => void;
}

/**
 * A press on a rung's badge, followed to its release: over the same rung it is a click, over
 * another rung's band it moves the rung there, anywhere else it does nothing.
 */
export function followRungBadgePress(
  rungIdx: number,
  event: PointerEvent,
  bands: () => readonly RungBand[],
  release: RungBadgeRelease,
): void {
  if (event.button !== 0) return;
  const svg = (event.currentTarget as SVGElement | null)?.ownerSVGElement;
  if (!svg) return;
  const onUp = (up: PointerEvent) => {
    window.removeEventListener('pointerup', onUp, true);
    const matrix = svg.getScreenCTM();
    if (!matrix) return;
    const y = new DOMPoint(up.clientX, up.clientY).matrixTransform(matrix.inverse()).y;
    const target = rungAtY(bands(), y);
    if (target === rungIdx) release.onClick(rungIdx, up.clientX, up.clientY);
    else if (target !== undefined) release.onMove(rungIdx, target);
  };
  window.addEventListener('pointerup', onUp, true);
}
