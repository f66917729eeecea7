import type { RungBand } from './rung_bands';

/** A stretch of the drawing's height, in drawing units, that is worth drawing. */
export interface DrawingWindow {
  readonly top: number;
  readonly bottom: number;
}

/** Indexes [first, end) of the rungs to draw. */
export interface RungRange {
  readonly first: number;
  readonly end: number;
}

/** Programs up to this many rungs are drawn whole; larger ones only around what is in view. */
export const largeProgramRungs = 60;

/** Windows snap to this grid so that scrolling a little does not redraw anything. */
const windowStep = 400;

/**
 * The window to draw for a view of the drawing from viewTop to viewBottom: the view plus one
 * view height above and below, snapped outwards, so that scrolling by less than a screen shows
 * rungs that are already drawn.
 */
export function windowAroundView(viewTop: number, viewBottom: number): DrawingWindow {
  const span = Math.max(0, viewBottom - viewTop);
  return {
    top: Math.floor((viewTop - span) / windowStep) * windowStep,
    bottom: Math.ceil((viewBottom + span) / windowStep) * windowStep,
  };
}

/** The rungs whose bands overlap the window; bands are in drawing order, top to bottom. */
export function rungsInWindow(bands: readonly RungBand[], window: DrawingWindow | undefined): RungRange {
  if (window === undefined) return { first: 0, end: bands.length };
  // First band whose bottom lies below the window's top.
  let low = 0;
  let high = bands.length;
  while (low < high) {
    const mid = (low + high) >>> 1;
    const band = bands[mid]!;
    if (band.top + band.height <= window.top) low = mid + 1;
    else high = mid;
  }
  let end = low;
  while (end < bands.length && bands[end]!.top < window.bottom) end++;
  return { first: low, end };
}
