import { describe, expect, test } from 'vitest';
import type { BranchElement, LadderElement } from '../../core_facade/records';
import { nestedInstructionLabels } from '../../diagram/access/nested_instruction_names';
import { instructionDomId } from '../../diagram/access/instruction_label';
import { noSymbolNames } from '../../diagram/symbols/symbol_names';
import { stoppedState } from '../../testing/engine_states';
import { branch, no, programOf, rungOf } from '../../testing/ladder_records';
import { drawnOrder } from '../rung_selection';
import { drawnPlaceOf, instructionPlaceOf } from './diagram_keyboard';
import { diagramStep, firstTarget, type DiagramKey, type DiagramTarget } from './diagram_navigation';

// Rung 1 holds branches three deep: x, OR(path 1: p, AND(path 1: d1, OR(d2 | d3); path 2: d4), q;
// path 2: r), y. Rung 2 holds a and b; rung 3 nothing.
const [x, p, q, r, y, d1, d2, d3, d4, a, b] = ['x', 'p', 'q', 'r', 'y', 'd1', 'd2', 'd3', 'd4', 'a', 'b'].map(no);
const innermost = branch('OR', [d2!], [d3!]);
const nested: BranchElement = branch('AND', [d1!, innermost], [d4!]);
const outer = branch('OR', [p!, nested, q!], [r!]);
const program = programOf([rungOf([x!, outer, y!]), rungOf([a!, b!]), rungOf([])]);

const named: Readonly<Record<string, LadderElement>> = {
  x: x!,
  outer,
  p: p!,
  nested,
  d1: d1!,
  innermost,
  d2: d2!,
  d3: d3!,
  d4: d4!,
  q: q!,
  r: r!,
  y: y!,
  a: a!,
  b: b!,
};
/** The drawing order of rung 1, as the eye reads it: along, each path of a branch from the top. */
const rungOneOrder = ['x', 'outer', 'p', 'nested', 'd1', 'innermost', 'd2', 'd3', 'd4', 'q', 'r', 'y'];

/** An instruction by its name in the fixture, or a rung as "rung N" (counted from 1). */
function at(name: string): DiagramTarget {
  const rung = /^rung (\d)$/.exec(name);
  if (rung !== null) return { kind: 'rung', rungIdx: Number(rung[1]) - 1 };
  const element = named[name]!;
  const found = program.rungs.flatMap((rungRecord, rungIdx) =>
    drawnOrder(rungRecord.series, rungIdx).filter((entry) => entry.element === element),
  );
  return { kind: 'instruction', selection: found[0]! };
}

/** A target by its name in the fixture, the way `at` takes it. */
function nameOf(target: DiagramTarget | undefined): string | undefined {
  if (target === undefined) return undefined;
  if (target.kind === 'rung') return `rung ${target.rungIdx + 1}`;
  return Object.keys(named).find((name) => named[name] === target.selection.element);
}

describe('diagramStep', () => {
  const cases: ReadonlyArray<[string, string, DiagramKey, string | undefined]> = [
    ['→ from a top-level instruction into the branch', 'x', 'right', 'outer'],
    ['→ into a compact branch: to what it holds', 'nested', 'right', 'd1'],
    ['→ from the first path of a branch three deep to its second', 'd2', 'right', 'd3'],
    ['→ out of nested branches to the next in the outer path', 'd4', 'right', 'q'],
    ['← back into the last of a nested branch', 'q', 'left', 'd4'],
    ['→ past the last instruction: nothing', 'y', 'right', undefined],
    ['← from the first instruction: the rung itself', 'x', 'left', 'rung 1'],
    ['Home from deep inside: the rung', 'd3', 'home', 'rung 1'],
    ['End: the last instruction of the rung', 'd1', 'end', 'y'],
    ['End on the last instruction: nothing', 'y', 'end', undefined],
    ["↓ from deep inside: by its top-level branch's index", 'd3', 'down', 'b'],
    ['↑ onto a rung at a shorter index: its last', 'b', 'up', 'outer'],
    ['↓ onto a rung without instructions: nothing', 'b', 'down', undefined],
    ['on a rung, → : its first instruction', 'rung 1', 'right', 'x'],
    ['on a rung, End: its last instruction', 'rung 1', 'end', 'y'],
    ['on a rung, ↓ : the next rung', 'rung 1', 'down', 'rung 2'],
    ['on a rung, ↓ onto a rung without instructions', 'rung 2', 'down', 'rung 3'],
    ['on a rung, ↑ : the rung above', 'rung 3', 'up', 'rung 2'],
    ['on the first rung, ↑ : nothing', 'rung 1', 'up', undefined],
    ['on the last rung, ↓ : nothing', 'rung 3', 'down', undefined],
    ['on a rung, ← and Home: nothing further left', 'rung 2', 'left', undefined],
    ['on a rung, Home: nothing', 'rung 2', 'home', undefined],
    ['on a rung without instructions, → : nothing', 'rung 3', 'right', undefined],
  ];
  test.each(cases)('%s', (_what, from, key, expected) => {
    expect(nameOf(diagramStep(at(from), program, key))).toBe(expected);
  });

  test('→ from the rung reaches every instruction of the rung, at any depth, in drawing order; ← walks back', () => {
    const walk = (from: string, key: DiagramKey): string[] => {
      const seen: string[] = [];
      let target: DiagramTarget | undefined = at(from);
      while ((target = diagramStep(target, program, key)) !== undefined) seen.push(nameOf(target)!);
      return seen;
    };
    expect(walk('rung 1', 'right')).toEqual(rungOneOrder);
    expect(walk('y', 'left')).toEqual([...rungOneOrder.slice(0, -1)].reverse().concat('rung 1'));
  });
});

describe('firstTarget', () => {
  test('the first instruction of the first rung that has one, else the first rung, else nothing', () => {
    expect(nameOf(firstTarget(programOf([rungOf([]), rungOf([a!])])))).toBe('a');
    expect(firstTarget(programOf([rungOf([]), rungOf([])]))).toEqual({ kind: 'rung', rungIdx: 0 });
    expect(firstTarget(programOf([]))).toBeUndefined();
  });
});

describe('where a nested instruction is read and where its ring is drawn', () => {
  test('each instruction inside a compact branch is named by an element the drawing gives it', () => {
    // The compact AND branch stands at index 1 of path 1 of the top-level branch.
    const compact = { rungIdx: 0, elIdx: 1, path: 0, index: 1 };
    const drawnIds = nestedInstructionLabels(nested, compact, stoppedState, noSymbolNames).map((label) => label.id);
    const deep = ['d1', 'innermost', 'd2', 'd3', 'd4'];
    const placeIds = deep.map((name) => {
      const target = at(name);
      if (target.kind !== 'instruction') throw new Error(name);
      return instructionDomId(instructionPlaceOf(program, target.selection)!);
    });
    expect(placeIds).toEqual(drawnIds);
    expect(placeIds).toEqual([
      'instruction-0-1-0-1-0-0',
      'instruction-0-1-0-1-0-1',
      'instruction-0-1-0-1-0-1-0-0',
      'instruction-0-1-0-1-0-1-1-0',
      'instruction-0-1-0-1-1-0',
    ]);
  });

  const rings: ReadonlyArray<[string, string]> = [
    ['x', 'instruction-0-0'],
    ['outer', 'instruction-0-1'],
    ['q', 'instruction-0-1-0-2'],
    ['nested', 'instruction-0-1-0-1'],
    ['d3', 'instruction-0-1-0-1'],
    ['d4', 'instruction-0-1-0-1'],
  ];
  test.each(rings)('the ring of %s surrounds %s', (name, id) => {
    const target = at(name);
    if (target.kind !== 'instruction') throw new Error(name);
    expect(instructionDomId(drawnPlaceOf(program, target.selection)!)).toBe(id);
  });
});
