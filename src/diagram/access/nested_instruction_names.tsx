import type { BranchElement } from '../../core_facade/records';
import { branchPaths, isBranch, isList } from '../element_kind';
import { symbolFlags, type PowerFlowState } from '../power/power_flow';
import type { SymbolNames } from '../symbols/symbol_names';
import { instructionLabel, type DrawnPlace, type InstructionLabel } from './instruction_label';

/** The names of everything a compact branch holds, at any depth, in drawing order. */
export function nestedInstructionLabels(
  branch: BranchElement,
  place: DrawnPlace,
  state: PowerFlowState,
  names: SymbolNames,
): InstructionLabel[] {
  const labels: InstructionLabel[] = [];
  const visit = (outer: BranchElement, route: NonNullable<DrawnPlace['nested']>): void => {
    branchPaths(outer).forEach((path, p) => {
      if (!isList(path)) return;
      path.forEach((inner, i) => {
        const nested = [...route, [p, i] as const];
        const flags = symbolFlags(inner, state);
        labels.push(
          instructionLabel(inner, { ...place, nested }, state.running, flags.isActive || flags.isEnergized, names),
        );
        if (isBranch(inner)) visit(inner, nested);
      });
    });
  };
  visit(branch, place.nested ?? []);
  return labels;
}

/**
 * A branch drawn compact does not draw what it holds; each of its instructions still gets an
 * element of its own with its spoken name (and no geometry), so that the keyboard standing on one
 * of them is read by that instruction's name.
 */
export function NestedInstructionNames({ labels }: { readonly labels: readonly InstructionLabel[] }) {
  return (
    <>
      {labels.map((label) => (
        <g key={label.id} id={label.id} role="img" aria-label={label.name} />
      ))}
    </>
  );
}
