import type { InstructionPlace } from '../core/core';
import type { BranchElement, LadderElement, LadderProgram } from '../core/records';

/**
 * The instruction being edited: the rung, the top-level index (for an instruction inside a
 * branch path, that of its top-level branch) and the record itself.
 */
export type Selection = InstructionPlace;

const isBranch = (element: LadderElement): element is BranchElement =>
  element.type === 'branch' && Array.isArray((element as BranchElement).paths);

/** Whether `target` is `element` or stands anywhere in its branch paths. */
export function holdsInstruction(element: LadderElement, target: LadderElement): boolean {
  if (element === target) return true;
  if (!isBranch(element)) return false;
  return element.paths.some((path) => Array.isArray(path) && path.some((inner) => holdsInstruction(inner, target)));
}

/**
 * The selection in a new program: where its instruction (the very record) stands now, or nothing
 * when the program no longer holds it. Edits share every untouched record, so an instruction
 * that an edit moved (the coil-last rule, a drag, a shift after a deletion) is found at its new
 * place, and Update and Delete keep reaching the instruction the panel shows.
 */
export function followSelection(selection: Selection, program: LadderProgram): Selection | undefined {
  const { rungIdx, elIdx, element } = selection;
  const atPlace = program.rungs[rungIdx]?.series[elIdx];
  if (atPlace !== undefined && holdsInstruction(atPlace, element)) return selection;
  for (let r = 0; r < program.rungs.length; r++) {
    const series = program.rungs[r]!.series;
    for (let k = 0; k < series.length; k++) {
      if (holdsInstruction(series[k]!, element)) return { rungIdx: r, elIdx: k, element };
    }
  }
  return undefined;
}

/** The rung that a tool click adds to: the selected one, else the first. */
export const toolTargetRung = (selection: Selection | undefined): number => selection?.rungIdx ?? 0;
