// The ladder program as the page sees it: plain, immutable data shaped exactly like the
// program's JSON document. Unknown kinds and fields may be present and must be passed through.

export type DataValue = boolean | number;

export type ComparisonOperator = '==' | '!=' | '>' | '<' | '>=' | '<=';

export interface ContactCondition {
  readonly op: string;
  readonly value: number;
}

interface ElementBase {
  readonly type: string;
  readonly id?: string;
  readonly position?: number;
}

export interface ContactElement extends ElementBase {
  readonly type: 'contact';
  readonly contactType: string;
  readonly address: string;
  readonly edgeType?: string;
  readonly condition?: ContactCondition;
}

export interface CoilElement extends ElementBase {
  readonly type: 'coil';
  readonly coilType?: string;
  readonly address: string;
  readonly value?: DataValue;
}

export interface TimerElement extends ElementBase {
  readonly type: 'timer';
  readonly timerType: string;
  readonly instanceId: string;
  readonly preset: number;
  readonly accumulated: number;
  readonly resetAddress?: string;
}

export interface CounterElement extends ElementBase {
  readonly type: 'counter';
  readonly counterType: string;
  readonly instanceId: string;
  readonly preset: number;
  readonly current?: number;
  readonly resetAddress?: string;
}

export interface GateElement extends ElementBase {
  readonly type: 'gate';
  readonly gateType: string;
  readonly inputs: readonly string[];
  readonly outputAddress: string;
}

export interface BranchElement extends ElementBase {
  readonly type: 'branch';
  readonly id: string;
  readonly logic: string;
  readonly paths: readonly Series[];
}

export interface MathElement extends ElementBase {
  readonly type: 'math';
  readonly operator: string;
  readonly inputA: string;
  readonly inputB: string;
  readonly outputAddress: string;
}

export interface OneShotElement extends ElementBase {
  readonly type: 'oneshot';
  readonly address: string;
  readonly edgeType: string;
}

export interface MoveElement extends ElementBase {
  readonly type: 'move';
  readonly source: string;
  readonly destination: string;
}

export interface ScaleElement extends ElementBase {
  readonly type: 'scale';
  readonly inputAddress: string;
  readonly destination: string;
  readonly inMin: number;
  readonly inMax: number;
  readonly outMin: number;
  readonly outMax: number;
}

export interface CompareElement extends ElementBase {
  readonly type: 'compare';
  readonly op: string;
  readonly inputA: string;
  readonly inputB: string;
  readonly outputAddress: string;
}

export interface NoOpElement extends ElementBase {
  readonly type: 'noop';
  readonly comment?: string;
}

export type KnownElement =
  | ContactElement
  | CoilElement
  | TimerElement
  | CounterElement
  | GateElement
  | BranchElement
  | MathElement
  | OneShotElement
  | MoveElement
  | ScaleElement
  | CompareElement
  | NoOpElement;

/** An element as stored: one of the twelve kinds, or a record of a kind this version does not know. */
export type LadderElement = KnownElement | (ElementBase & { readonly [field: string]: unknown });

export type Series = readonly LadderElement[];

export interface Rung {
  readonly id: string;
  readonly enabled: boolean;
  readonly series: Series;
  /** Free text about the rung, several lines; absent when it has none. */
  readonly comment?: string;
}

/**
 * The name and description of one address. The program keeps them in `symbols`, in address order,
 * one entry per address; a non-empty name belongs to one address only and holds no ':'.
 */
export interface SymbolEntry {
  readonly address: string;
  /** "" when the address has only a description. */
  readonly name: string;
  readonly description?: string;
}

export interface LadderProgram {
  readonly name: string;
  readonly cycleTime: number;
  readonly rungs: readonly Rung[];
  readonly integerMode?: boolean;
  /** Absent when the program has no symbols. */
  readonly symbols?: readonly SymbolEntry[];
}
