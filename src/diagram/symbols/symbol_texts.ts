import type {
  CoilElement,
  CompareElement,
  ContactElement,
  CounterElement,
  MathElement,
  MoveElement,
  NoOpElement,
  OneShotElement,
  TimerElement,
} from '../../core_facade/records';

// The words and numbers that symbols show, derived from the instruction records alone. The
// engine's running timer and counter values are not shown: the boxes show the records' fields.

/** "XIC" (examine if closed) for a normally-open contact, "XIO" for every other. */
export function contactMnemonic(contact: ContactElement): string {
  return contact.contactType === 'NO' ? 'XIC' : 'XIO';
}

const edgeTags: Readonly<Record<string, string>> = { RISING: 'OSR', FALLING: 'OSF', BOTH: 'OSC' };

/** The bracketed tag above an edge-detecting contact, or nothing when it has no known edge. */
export function edgeTag(contact: ContactElement): string | undefined {
  const tag = contact.edgeType === undefined ? undefined : edgeTags[contact.edgeType];
  return tag === undefined ? undefined : `[${tag}]`;
}

/** Mnemonic under a coil: the short forms for output, latch and unlatch; anything else as is. */
export function coilMnemonic(coil: CoilElement): string {
  switch (coil.coilType) {
    case undefined:
    case 'OUT':
      return 'OTE';
    case 'LATCH':
      return 'OTL';
    case 'UNLATCH':
      return 'OTU';
    default:
      return coil.coilType;
  }
}

/** Letter drawn inside a latching or unlatching coil. */
export function coilLetter(coil: CoilElement): string | undefined {
  if (coil.coilType === 'LATCH') return 'L';
  if (coil.coilType === 'UNLATCH') return 'U';
  return undefined;
}

/**
 * Milliseconds shown as seconds with one decimal, rounded from the exact value of the double with
 * an exact tie going up: 250 shows as 0.3 and −250 as −0.2, but 150 as 0.1 because 0.15 is stored
 * just below the tie. `toFixed` rounds that way above zero; below zero it takes a tie away from
 * zero, so a tie there is rounded up first. The ties are the quarters: x × 10 ends in .5 exactly
 * only when 4x is an odd integer.
 */
export function secondsText(milliseconds: number): string {
  const seconds = milliseconds / 1000;
  const tieBelowZero = seconds < 0 && (seconds * 4) % 2 === -1;
  return `${(tieBelowZero ? Math.ceil(seconds * 10) / 10 : seconds).toFixed(1)}s`;
}

/**
 * A number in plain decimal, never in exponent form: the shortest digits that read back as the
 * same double, as `String` gives them, with the decimal point moved where the exponent says.
 */
export function plainDecimal(value: number): string {
  const text = String(value);
  const exponentForm = /^(-?)(\d)(?:\.(\d+))?e([+-]\d+)$/.exec(text);
  if (exponentForm === null) return text;
  const [, sign, first, rest = '', exponentText] = exponentForm;
  const digits = first! + rest;
  // The decimal point stands after `point` digits of `digits`.
  const point = 1 + Number(exponentText);
  if (point >= digits.length) return `${sign}${digits}${'0'.repeat(point - digits.length)}`;
  return `${sign}0.${'0'.repeat(-point)}${digits}`;
}

/** A timer shows its done dot once its stored time reaches a positive preset. */
export function timerDone(timer: TimerElement): boolean {
  return timer.preset > 0 && timer.accumulated >= timer.preset;
}

/** A down counter is done at 0 or below, every other counter once it reaches its preset. */
export function counterDone(counter: CounterElement): boolean {
  if (counter.current === undefined || counter.preset === undefined) return false;
  return counter.counterType === 'CTD' ? counter.current <= 0 : counter.current >= counter.preset;
}

/** The counter's preset line; an absent preset shows the bare prefix. */
export function counterPresetText(counter: CounterElement): string {
  return counter.preset === undefined ? 'PV: ' : `PV: ${plainDecimal(counter.preset)}`;
}

/** The counter's count line; an absent count shows as 0. */
export function counterCountText(counter: CounterElement): string {
  return `ACC: ${plainDecimal(counter.current ?? 0)}`;
}

const mathMnemonics: Readonly<Record<string, string>> = { '+': 'ADD', '-': 'SUB', '*': 'MUL', '/': 'DIV' };

/** Operator symbols become their mnemonics; the mnemonics the model holds show themselves. */
export function mathMnemonic(math: MathElement): string {
  return mathMnemonics[math.operator] ?? math.operator;
}

const compareMnemonics: Readonly<Record<string, string>> = {
  '==': 'EQU',
  '!=': 'NEQ',
  '>': 'GRT',
  '<': 'LES',
  '>=': 'GEQ',
  '<=': 'LEQ',
};

export function compareMnemonic(compare: CompareElement): string {
  return compareMnemonics[compare.op] ?? 'CMP';
}

/** The compared operands as one line, for example "N7:0 > N7:1". */
export function compareText(compare: CompareElement): string {
  return `${compare.inputA} ${compare.op} ${compare.inputB}`;
}

/** Source and destination joined by an arrow, for example "N7:0→N7:1". */
export function moveText(move: MoveElement): string {
  return `${move.source}→${move.destination}`;
}

/** A no-op shows its comment, or "NOP" when it has none. */
export function noOpText(noop: NoOpElement): string {
  return typeof noop.comment === 'string' && noop.comment !== '' ? noop.comment : 'NOP';
}

/** Every edge type but "RISING" is taken as falling, as the scan does. */
export function oneShotMnemonic(oneShot: OneShotElement): string {
  return oneShot.edgeType === 'RISING' ? 'OSR' : 'OSF';
}

/** The pulse drawn inside a one-shot: a step up for rising, a step down for falling. */
export function oneShotPulsePoints(oneShot: OneShotElement, cx: number, cy: number): string {
  const points: ReadonlyArray<readonly [number, number]> =
    oneShot.edgeType === 'RISING'
      ? [
          [-7, 5],
          [-7, -5],
          [0, -5],
          [0, 5],
          [7, 5],
        ]
      : [
          [-7, -5],
          [-7, 5],
          [0, 5],
          [0, -5],
          [7, -5],
        ];
  return points.map(([dx, dy]) => `${cx + dx},${cy + dy}`).join(' ');
}
