import type { Rung } from '../../core_facade/records';
import { verticalMargin } from './drawing_geometry';
import { rungSeries } from '../element_kind';
import { rungHeight } from './rung_height';

/** The vertical place of one rung band. */
export interface RungBand {
  /** Top y, T. */
  readonly top: number;
  /** Height, H. */
  readonly height: number;
}

export interface RungBands {
  readonly bands: readonly RungBand[];
  /** Height of the whole drawing, margins included. */
  readonly drawingHeight: number;
}

/** Stacks the rung bands top to bottom in program order, between the two margins. */
export function rungBands(rungs: readonly Rung[]): RungBands {
  const bands: RungBand[] = [];
  let top = verticalMargin;
  for (const rung of rungs) {
    const height = rungHeight(rungSeries(rung));
    bands.push({ top, height });
    top += height;
  }
  return { bands, drawingHeight: top + verticalMargin };
}
