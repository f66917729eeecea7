import type { LadderElement, LadderProgram, Rung, Series } from '../../core_facade/records';
import { branchPaths, isBranch, isList } from '../../diagram/element_kind';

/** One instruction that uses an address: where the selection finds it, and the record itself. */
export interface AddressUse {
  readonly rungIdx: number;
  /** Top-level index; inside a branch path, that of the top-level branch. */
  readonly elIdx: number;
  readonly element: LadderElement;
}

/** The fields of each kind that hold an address, as the core's rename reads them. */
const addressFieldsByType: Readonly<Record<string, readonly string[]>> = {
  contact: ['address'],
  coil: ['address'],
  oneshot: ['address'],
  timer: ['instanceId', 'resetAddress'],
  counter: ['instanceId', 'resetAddress'],
  gate: ['outputAddress'],
  math: ['inputA', 'inputB', 'outputAddress'],
  compare: ['inputA', 'inputB', 'outputAddress'],
  move: ['source', 'destination'],
  scale: ['inputAddress', 'destination'],
};

/** Every address the instruction itself uses (not those inside its branch paths), in field order. */
export function addressesOf(element: LadderElement): readonly string[] {
  const fields = element as { readonly [field: string]: unknown };
  const found: string[] = [];
  for (const name of addressFieldsByType[element.type] ?? []) {
    const value = fields[name];
    if (typeof value === 'string' && value !== '') found.push(value);
  }
  if (element.type === 'gate' && Array.isArray(fields.inputs)) {
    for (const input of fields.inputs as readonly unknown[])
      if (typeof input === 'string' && input !== '') found.push(input);
  }
  return found;
}

/** Calls `visit` for every instruction of one rung in drawing order, inside branch paths too. */
export function forEachRungInstruction(rung: Rung, visit: (elIdx: number, element: LadderElement) => void): void {
  const walk = (elIdx: number, series: Series) => {
    if (!isList(series)) return;
    for (const element of series) {
      visit(elIdx, element);
      if (isBranch(element)) for (const path of branchPaths(element)) walk(elIdx, path);
    }
  };
  if (!isList(rung.series)) return;
  rung.series.forEach((element, elIdx) => {
    visit(elIdx, element);
    if (isBranch(element)) for (const path of branchPaths(element)) walk(elIdx, path);
  });
}

/** One use of an address within its rung. */
export interface RungUse {
  readonly address: string;
  readonly elIdx: number;
  readonly element: LadderElement;
}

/**
 * Each rung's uses, by rung record: an edit renews only the rungs it touched, so the uses of a
 * large program after an edit are gathered again from those alone.
 */
const usesByRung = new WeakMap<Rung, readonly RungUse[]>();

/** The uses of addresses in one rung, in drawing order; each address once per instruction. */
export function rungUses(rung: Rung): readonly RungUse[] {
  const known = usesByRung.get(rung);
  if (known !== undefined) return known;
  const uses: RungUse[] = [];
  forEachRungInstruction(rung, (elIdx, element) => {
    for (const address of new Set(addressesOf(element))) uses.push({ address, elIdx, element });
  });
  if (typeof rung === 'object' && rung !== null) usesByRung.set(rung, uses);
  return uses;
}

const usesByProgram = new WeakMap<LadderProgram, ReadonlyMap<string, readonly AddressUse[]>>();

/** Where each address is used, instruction by instruction in drawing order; worked out once per program. */
export function addressUses(program: LadderProgram): ReadonlyMap<string, readonly AddressUse[]> {
  const known = usesByProgram.get(program);
  if (known !== undefined) return known;
  const uses = new Map<string, AddressUse[]>();
  const rungs = isList(program.rungs) ? program.rungs : [];
  rungs.forEach((rung, rungIdx) => {
    for (const { address, elIdx, element } of rungUses(rung)) {
      const list = uses.get(address);
      const use = { rungIdx, elIdx, element };
      if (list === undefined) uses.set(address, [use]);
      else list.push(use);
    }
  });
  usesByProgram.set(program, uses);
  return uses;
}
