import type { LadderElement, LadderProgram, Rung } from '../core_facade/records';
import { branchPaths, isBranch, isList } from '../diagram/element_kind';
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
 * The instructions of a rung in the order they are drawn, left to right: each top-level one, and
 * after a branch the instructions of its paths, path by path from the top, each nested branch
 * followed the same way by what stands in its own paths (at any depth: a nested branch is drawn
 * compact, but what it holds is still reached with the arrows). Each carries the index of its
 * top-level element.
 */
export function drawnOrder(series: readonly LadderElement[], rungIdx = -1): Selection[] {
  const order: Selection[] = [];
  const visit = (element: LadderElement, elIdx: number): void => {
    order.push({ rungIdx, elIdx, element });
    if (!isBranch(element)) return;
    for (const path of branchPaths(element)) {
      if (isList(path)) for (const inner of path) visit(inner, elIdx);
    }
  };
  series.forEach((element, elIdx) => visit(element, elIdx));
  return order;
}

/**
 * The instruction that an arrow key selects from `selection`: the neighbour in drawing order
 * along the rung (left, right; through the paths of a branch too), or the top-level instruction
 * at the same index (or the last) of the neighbouring rung (up, down). Nothing at an end or on a
 * rung without instructions.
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
  if (along) {
    const order = drawnOrder(series);
    const at = order.findIndex((entry) => entry.elIdx === selection.elIdx && entry.element === selection.element);
    const next = at < 0 ? undefined : order[at + step];
    return next === undefined ? undefined : { ...next, rungIdx };
  }
  const elIdx = Math.min(selection.elIdx, series.length - 1);
  const element: LadderElement | undefined = series[elIdx];
  return element === undefined ? undefined : { rungIdx, elIdx, element };
}
