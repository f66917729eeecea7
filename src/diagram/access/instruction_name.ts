import type { LadderElement } from '../../core_facade/records';
import {
  branchPaths,
  isBranch,
  isCoil,
  isCompare,
  isContact,
  isCounter,
  isGate,
  isMath,
  isMove,
  isNoOp,
  isOneShot,
  isScale,
  isTimer,
} from '../element_kind';

/** What a screen reader needs beyond the record to name an instruction. */
export interface InstructionNameContext {
  readonly rungIdx: number;
  /** The engine runs: the name ends with the instruction's state. */
  readonly running: boolean;
  /** The instruction conducts (a contact is closed) or its output is on. */
  readonly lit: boolean;
  /** The name of the address's symbol, whole (the drawing may cut it). */
  readonly symbolName?: string | undefined;
}

const coilWords: Readonly<Record<string, string>> = {
  OUT: 'Output coil',
  OUTPUT: 'Output coil',
  OTE: 'Output coil',
  OTL: 'Latch coil',
  OTU: 'Unlatch coil',
  LATCH: 'Latch coil',
  UNLATCH: 'Unlatch coil',
  SET: 'Set coil',
  RESET: 'Reset coil',
  TOGGLE: 'Toggle coil',
};

const edgeWords: Readonly<Record<string, string>> = { RISING: 'rising', FALLING: 'falling', BOTH: 'both edges' };

/** The kind in words and the address it is known by, if it has one. */
function kindAndAddress(element: LadderElement): readonly [string, string | undefined] {
  if (isContact(element)) {
    const kind = element.contactType === 'NO' ? 'Normally open contact' : 'Normally closed contact';
    const edge = element.edgeType === undefined ? undefined : edgeWords[element.edgeType];
    return [edge === undefined ? kind : `${kind}, ${edge}`, element.address];
  }
  if (isCoil(element)) return [coilWords[element.coilType ?? 'OUT'] ?? `${element.coilType} coil`, element.address];
  if (isTimer(element)) return [`${element.timerType} timer`, element.instanceId];
  if (isCounter(element)) return [`${element.counterType} counter`, element.instanceId];
  if (isGate(element)) return [`${element.gateType} gate`, element.outputAddress];
  if (isMath(element)) return [`Math ${element.operator}`, element.outputAddress];
  if (isCompare(element)) return [`Compare ${element.op}`, element.outputAddress];
  if (isMove(element)) return ['Move', element.destination];
  if (isScale(element)) return ['Scale', element.destination];
  if (isOneShot(element)) return [`One-shot ${edgeWords[element.edgeType] ?? element.edgeType}`, element.address];
  if (isNoOp(element)) return ['No operation', undefined];
  if (isBranch(element)) {
    const count = branchPaths(element).length;
    return [`${element.logic} branch, ${count} ${count === 1 ? 'path' : 'paths'}`, undefined];
  }
  return [`Instruction ${element.type}`, undefined];
}

/** The state word while running: contacts are closed or open, everything else on or off. */
function stateWord(element: LadderElement, lit: boolean): string {
  if (isContact(element)) return lit ? 'closed' : 'open';
  return lit ? 'on' : 'off';
}

/**
 * The accessible name of an instruction on the diagram, as a screen reader speaks it:
 * "Normally open contact I:0/0, rung 1, closed". A symbol name stands before the address
 * ("Start I:0/0"); the state is said only while the engine runs.
 */
export function instructionName(element: LadderElement, context: InstructionNameContext): string {
  const [kind, address] = kindAndAddress(element);
  const named =
    address === undefined || address === ''
      ? kind
      : context.symbolName === undefined
        ? `${kind} ${address}`
        : `${kind} ${context.symbolName} ${address}`;
  const rung = `${named}, rung ${context.rungIdx + 1}`;
  return context.running ? `${rung}, ${stateWord(element, context.lit)}` : rung;
}
