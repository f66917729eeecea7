import type { InstructionPlace } from '../core_facade/core';
import type { LadderElement, LadderProgram } from '../core_facade/records';
import { branchPaths, isBranch, isList } from '../diagram/element_kind';

/**
 * The instruction being edited: the rung, the top-level index (for an instruction inside a
 * branch path, that of its top-level branch) and the record itself.
 */
export type Selection = InstructionPlace;

/** Whether `target` is `element` or stands anywhere in its branch paths. */
export function holdsInstruction(element: LadderElement, target: LadderElement): boolean {
  if (element === target) return true;
  if (!isBranch(element)) return false;
  return branchPaths(element).some((path) => isList(path) && path.some((inner) => holdsInstruction(inner, target)));
}

/**
 * The selection in a new program: where its instruction (the very record) stands now. Edits share
 * every untouched record, so an instruction that an edit moved (the coil-last rule, a drag, a
 * shift after a deletion) is found at its new place, and Update and Delete keep reaching the
 * instruction the panel shows. When the record itself is gone (an undone or redone change of its
 * fields put another version in its place) the instruction is found by its `id`, if exactly one
 * record carries it; otherwise the selection goes.
 */
export function followSelection(selection: Selection, program: LadderProgram): Selection | undefined {
  const { rungIdx, elIdx, element } = selection;
  const atPlace = program.rungs[rungIdx]?.series[elIdx];
  if (atPlace !== undefined && holdsInstruction(atPlace, element)) return selection;
  const sameRecord = findInstruction(program, (candidate) => candidate === element);
  if (sameRecord.length > 0) return sameRecord[0];
  const id = element.id;
  if (id === undefined || id === '') return undefined;
  const sameId = findInstruction(program, (candidate) => candidate.id === id);
  return sameId.length === 1 ? sameId[0] : undefined;
}

/**
 * The selection after an undo or redo: its instruction followed as after any change, or else the
 * instruction of the same kind now standing at its place (the earlier or later version of the
 * record that the step put back), so that taking back a change in the panel keeps the panel open.
 */
export function selectionAfterHistoryStep(selection: Selection, program: LadderProgram): Selection | undefined {
  const followed = followSelection(selection, program);
  if (followed !== undefined) return followed;
  const atPlace = program.rungs[selection.rungIdx]?.series[selection.elIdx];
  return atPlace?.type === selection.element.type ? { ...selection, element: atPlace } : undefined;
}

/** Every instruction that `matches`, top-level or inside branch paths, with its place. */
function findInstruction(program: LadderProgram, matches: (element: LadderElement) => boolean): Selection[] {
  const found: Selection[] = [];
  const visit = (rungIdx: number, elIdx: number, element: LadderElement): void => {
    if (matches(element)) found.push({ rungIdx, elIdx, element });
    if (!isBranch(element)) return;
    for (const path of branchPaths(element)) {
      if (isList(path)) for (const inner of path) visit(rungIdx, elIdx, inner);
    }
  };
  program.rungs.forEach((rung, r) => rung.series.forEach((element, k) => visit(r, k, element)));
  return found;
}

/** The rung that a tool click adds to: the selected instruction's, else the selected rung, else the first. */
export const toolTargetRung = (selection: Selection | undefined, selectedRung?: number): number =>
  selection?.rungIdx ?? selectedRung ?? 0;

/** Where `target` stands inside `element`: pairs of path and place indices, [] for itself. */
function placeWithin(element: LadderElement, target: LadderElement): readonly number[] | undefined {
  if (element === target) return [];
  if (!isBranch(element)) return undefined;
  const paths = branchPaths(element);
  for (let p = 0; p < paths.length; p++) {
    const path = paths[p];
    if (path === undefined || !isList(path)) continue;
    for (let k = 0; k < path.length; k++) {
      const inner = placeWithin(path[k]!, target);
      if (inner !== undefined) return [p, k, ...inner];
    }
  }
  return undefined;
}

function elementAt(element: LadderElement, place: readonly number[]): LadderElement | undefined {
  if (place.length === 0) return element;
  if (!isBranch(element)) return undefined;
  const path = branchPaths(element)[place[0]!];
  const inner = path !== undefined && isList(path) ? path[place[1]!] : undefined;
  return inner === undefined ? undefined : elementAt(inner, place.slice(2));
}

/**
 * The selection after an edit that gave its instruction a new record where it stood (renaming or
 * merging its address): followed as after any change, or else the instruction of the same kind
 * at the same place in the new program, inside branch paths too, so that the panel stays open.
 */
export function selectionAtSamePlace(
  selection: Selection,
  before: LadderProgram,
  after: LadderProgram,
): Selection | undefined {
  const followed = followSelection(selection, after);
  if (followed !== undefined) return followed;
  const top = before.rungs[selection.rungIdx]?.series[selection.elIdx];
  const place = top === undefined ? undefined : placeWithin(top, selection.element);
  const now = after.rungs[selection.rungIdx]?.series[selection.elIdx];
  const element = place === undefined || now === undefined ? undefined : elementAt(now, place);
  return element?.type === selection.element.type ? { ...selection, element } : undefined;
}
