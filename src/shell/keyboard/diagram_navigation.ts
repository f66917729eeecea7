import type { LadderProgram } from '../../core_facade/records';
import { drawnOrder, neighbourSelection } from '../rung_selection';
import type { Selection } from '../selection';

/**
 * Where the keyboard stands on the diagram: on an instruction, or on a rung itself (its badge,
 * at the left end of the rung, as a click on the badge selects it).
 */
export type DiagramTarget =
  { readonly kind: 'instruction'; readonly selection: Selection } | { readonly kind: 'rung'; readonly rungIdx: number };

/** The keys that move over the diagram. */
export type DiagramKey = 'left' | 'right' | 'up' | 'down' | 'home' | 'end';

const onRung = (rungIdx: number): DiagramTarget => ({ kind: 'rung', rungIdx });
const onInstruction = (selection: Selection): DiagramTarget => ({ kind: 'instruction', selection });

/**
 * Where a key takes the keyboard on the diagram, read as a row per rung with the badge at its
 * left end, as it is drawn:
 * - on an instruction, ← → go along the rung in drawing order (into every path of every branch,
 *   at any depth) and ↑ ↓ to the neighbouring rung's instruction at the same place; ← on the
 *   first instruction and Home go to the rung itself, End to its last instruction;
 * - on a rung, ↑ ↓ go to the rung above or below (rungs without instructions too), → and End
 *   to its first and last instruction.
 * Nothing where the key leads nowhere.
 */
export function diagramStep(target: DiagramTarget, program: LadderProgram, key: DiagramKey): DiagramTarget | undefined {
  const rungIdx = target.kind === 'rung' ? target.rungIdx : target.selection.rungIdx;
  const series = program.rungs[rungIdx]?.series;
  if (series === undefined) return undefined;
  const order = drawnOrder(series, rungIdx);
  const last = order[order.length - 1];
  if (target.kind === 'rung') {
    switch (key) {
      case 'up':
      case 'down': {
        const next = rungIdx + (key === 'up' ? -1 : 1);
        return next >= 0 && next < program.rungs.length ? onRung(next) : undefined;
      }
      case 'right':
        return order[0] === undefined ? undefined : onInstruction(order[0]);
      case 'end':
        return last === undefined ? undefined : onInstruction(last);
      default:
        return undefined;
    }
  }
  const { selection } = target;
  switch (key) {
    case 'home':
      return onRung(rungIdx);
    case 'end':
      return last === undefined || last.element === selection.element ? undefined : onInstruction(last);
    default: {
      const next = neighbourSelection(selection, program, key);
      if (next !== undefined) return onInstruction(next);
      return key === 'left' ? onRung(rungIdx) : undefined;
    }
  }
}

/** Where the keyboard starts on a diagram with nothing selected: the first instruction, else the first rung. */
export function firstTarget(program: LadderProgram): DiagramTarget | undefined {
  for (let rungIdx = 0; rungIdx < program.rungs.length; rungIdx++) {
    const element = program.rungs[rungIdx]?.series[0];
    if (element !== undefined) return onInstruction({ rungIdx, elIdx: 0, element });
  }
  return program.rungs.length > 0 ? onRung(0) : undefined;
}
