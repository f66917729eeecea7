import type { LadderElement } from '../../core_facade/records';
import { namedAddressOf, type SymbolNames } from '../symbols/symbol_names';
import { instructionName } from './instruction_name';

/** What an instruction's group carries for assistive technology: its element id and its name. */
export interface InstructionLabel {
  readonly id: string;
  readonly name: string;
}

/**
 * Where an instruction is drawn: top-level at `elIdx`, or at `index` of path `path` of that
 * branch. One nested deeper stands inside the compact symbol of the branch at that place, and
 * `nested` goes on from there: a path and an index for each level further down.
 */
export interface DrawnPlace {
  readonly rungIdx: number;
  readonly elIdx: number;
  readonly path?: number;
  readonly index?: number;
  readonly nested?: readonly (readonly [path: number, index: number])[];
}

/** The element id of an instruction's group (or of its name, when drawn compact), unique in the page. */
export function instructionDomId({ rungIdx, elIdx, path, index, nested = [] }: DrawnPlace): string {
  const inner = path === undefined || index === undefined ? '' : `-${path}-${index}`;
  const deeper = nested.map(([p, i]) => `-${p}-${i}`).join('');
  return `instruction-${rungIdx}-${elIdx}${inner}${deeper}`;
}

export function instructionLabel(
  element: LadderElement,
  place: DrawnPlace,
  running: boolean,
  lit: boolean,
  names: SymbolNames,
): InstructionLabel {
  const address = namedAddressOf(element);
  const symbolName = address === undefined ? undefined : names.get(address);
  return {
    id: instructionDomId(place),
    name: instructionName(element, { rungIdx: place.rungIdx, running, lit, symbolName }),
  };
}
