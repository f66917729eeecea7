import type { Rung } from '../../core_facade/records';
import { verticalMargin } from './drawing_geometry';
import { rungSeries } from '../element_kind';
import { commentBandHeight } from './comment_band';
import { rungHeight } from './rung_height';

/** The vertical place of one rung band. */
export interface RungBand {
  /** Top y, T. */
  readonly top: number;
  /** Height, H (with the comment band, when there is one). */
  readonly height: number;
  /** Height of the comment band at the top of the band; absent for a rung without a comment. */
  readonly commentHeight?: number;
}

export interface RungBands {
  readonly bands: readonly RungBand[];
  /** Height of the whole drawing, margins included. */
  readonly drawingHeight: number;
}

/** A rung's band without its place: its height and that of its comment band (0 for none). */
interface BandSize {
  readonly height: number;
  readonly commentHeight: number;
}

/**
 * Band sizes by rung record. Records are never changed, and an edit renews only the rungs it
 * touched, so a large program's layout after an edit measures those alone.
 */
const sizeByRung = new WeakMap<Rung, BandSize>();

function bandSize(rung: Rung): BandSize {
  const known = sizeByRung.get(rung);
  if (known !== undefined) return known;
  const commentHeight = commentBandHeight(typeof rung.comment === 'string' ? rung.comment : undefined);
  const size = { height: rungHeight(rungSeries(rung)) + commentHeight, commentHeight };
  sizeByRung.set(rung, size);
  return size;
}

/** Stacks the rung bands top to bottom in program order, between the two margins. */
export function rungBands(rungs: readonly Rung[]): RungBands {
  const bands: RungBand[] = [];
  let top = verticalMargin;
  for (const rung of rungs) {
    const { height, commentHeight } = bandSize(rung);
    bands.push(commentHeight === 0 ? { top, height } : { top, height, commentHeight });
    top += height;
  }
  return { bands, drawingHeight: top + verticalMargin };
}

/** Top of the part of a band that holds the rung's instructions, below its comment band. */
export const rungTop = (band: RungBand): number => band.top + (band.commentHeight ?? 0);

/** The rung's centre line, through the middle of the part that holds its instructions. */
export const rungCentreY = (band: RungBand): number => {
  const comment = band.commentHeight ?? 0;
  return band.top + comment + (band.height - comment) / 2;
};
