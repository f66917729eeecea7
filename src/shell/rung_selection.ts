import type { LadderElement, LadderProgram, Rung } from '../core_facade/records';
import type { Selection } from './selection';

/** A rung selected by its badge: its place and its record. */
export interface RungSelection {
  readonly rungIdx: number;
  readonly rung: Rung;
}

/** The rung selection in a new program: where its very rung stands now, or nothing. */
export function followRungSelection(selection: RungSelection, program: LadderProgram): RungSelection | undefined {
  if (program.rungs[selection.rungIdx] === selection.rung) return selection;
  const rungIdx = program.rungs.indexOf(selection.rung);
  return rungIdx < 0 ? undefined : { rungIdx, rung: selection.rung };
}

/**
 * The instruction that an arrow key selects from `selection`: the top-level neighbour along the
 * rung (left, right), or the instruction at the same index (or the last) of the neighbouring
 * rung (up, down). Nothing at an end or on a rung without instructions.
 */
export function neighbourSelection(
  selection: Selection,
  program: LadderProgram,
  direction: 'left' | 'right' | 'up' | 'down',
): Selection | undefined {
  const step = direction === 'left' || direction === 'up' ? -1 : 1;
  const along = direction === 'left' || direction === 'right';
  const rungIdx = along ? selection.rungIdx : selection.rungIdx + step;
  const series = program.rungs[rungIdx]?.series;
  if (series === undefined || series.length === 0) return undefined;
  const elIdx = along ? selection.elIdx + step : Math.min(selection.elIdx, series.length - 1);
  const element: LadderElement | undefined = series[elIdx];
  return element === undefined ? undefined : { rungIdx, elIdx, element };
}
