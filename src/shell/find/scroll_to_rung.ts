import type { LadderProgram } from '../../core_facade/records';
import { drawingWidth } from '../../diagram/layout/drawing_geometry';
import { rungBands } from '../../diagram/layout/rung_bands';

/**
 * Where the canvas area must scroll so that a rung band is in view: nothing when the band is
 * already wholly in view, else the band a third of the way down the view. Everything is in the
 * area's pixels: the drawing's top within the scrolled content, its scale, the view's top and height.
 */
export function scrollTopFor(
  band: { readonly top: number; readonly height: number },
  drawing: { readonly top: number; readonly scale: number },
  view: { readonly top: number; readonly height: number },
): number | undefined {
  const top = drawing.top + band.top * drawing.scale;
  const bottom = top + band.height * drawing.scale;
  if (top >= view.top && bottom <= view.top + view.height) return undefined;
  return Math.max(0, Math.round(top - view.height / 3));
}

/** Scrolls the canvas area of `page` so that rung `rungIdx` of `program` is in view. */
export function scrollRungIntoView(program: LadderProgram, rungIdx: number, page: Document = document): void {
  const area = page.querySelector<HTMLElement>('.canvas-container');
  const svg = area?.querySelector('svg');
  const band = rungBands(program.rungs).bands[rungIdx];
  if (area == null || svg == null || band === undefined) return;
  const areaBox = area.getBoundingClientRect();
  const svgBox = svg.getBoundingClientRect();
  const next = scrollTopFor(
    band,
    { top: svgBox.top - areaBox.top + area.scrollTop, scale: svgBox.width / drawingWidth },
    { top: area.scrollTop, height: area.clientHeight },
  );
  if (next !== undefined) area.scrollTop = next;
}
