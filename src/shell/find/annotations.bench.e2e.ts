import { expect, test } from 'vitest';
import type { LadderProgram } from '../../core_facade/records';
import { rungBands } from '../../diagram/layout/rung_bands';
import { annotatedProgram, generatedProgram } from '../../testing/generated_program';
import { addressUses } from '../symbol_table/address_uses';
import { filterSymbolRows, symbolTableRows } from '../symbol_table/symbol_table_rows';
import { findMatches } from './find_matches';

// What annotations cost on the 10,000-rung program, in node: laying out the bands with a comment
// on every rung against none, find, and the symbol table's rows, each on new records (a program
// just loaded) and after an edit (the program republished with one rung renewed, the other rungs
// and the symbols list the same objects, as the core hands them over). Prints figures as ratios
// against the bare program measured in the same run.

const median = (samples: readonly number[]) => [...samples].sort((a, b) => a - b)[Math.floor(samples.length / 2)]!;

function timed(run: (n: number) => unknown, times: number): number {
  const samples: number[] = [];
  for (let n = 0; n < times; n++) {
    const start = performance.now();
    run(n);
    samples.push(performance.now() - start);
  }
  return median(samples);
}

/** The program as it comes back from an edit of rung `rungIdx`: that rung a new record, all else shared. */
function edited(program: LadderProgram, rungIdx: number): LadderProgram {
  const rungs = [...program.rungs];
  rungs[rungIdx] = { ...rungs[rungIdx]!, series: [...rungs[rungIdx]!.series] };
  return { ...program, rungs };
}

/** The program with every rung and symbol a new record, as a program just loaded. */
const reloaded = (program: LadderProgram): LadderProgram => structuredClone(program);

test('annotations on 10,000 rungs: layout, find and symbol table, loaded and after an edit', () => {
  const bare = generatedProgram(10_000);
  const annotated = annotatedProgram(bare, addressUses(bare).keys());
  expect(annotated.symbols!.length).toBeGreaterThan(50_000);
  const fresh = (program: LadderProgram, times: number) => Array.from({ length: times }, () => reloaded(program));
  const figures: string[] = [`symbols ${annotated.symbols!.length}, rungs ${annotated.rungs.length}`];
  const row = (what: string, bareMs: number, annotatedMs: number) =>
    figures.push(
      `${what.padEnd(40)} bare ${bareMs.toFixed(2).padStart(8)} ms, annotated ${annotatedMs.toFixed(2).padStart(8)} ms, ` +
        `ratio ${(annotatedMs / bareMs).toFixed(2)}`,
    );

  for (const [what, run, times] of [
    ['rung bands', (p: LadderProgram) => rungBands(p.rungs), 15],
    ['find a name, else an address', (p: LadderProgram) => findMatches(p, p.symbols ? 'TAG_4711' : 'I:4711/0'), 7],
    ['symbol table rows', (p: LadderProgram) => symbolTableRows(p), 5],
  ] as const) {
    const loadedBare = fresh(bare, times);
    const loadedAnnotated = fresh(annotated, times);
    row(
      `${what}, loaded`,
      timed((n) => run(loadedBare[n]!), times),
      timed((n) => run(loadedAnnotated[n]!), times),
    );
    // Warm: the program as it stood before the edits.
    run(bare);
    run(annotated);
    row(
      `${what}, after an edit`,
      timed((n) => run(edited(bare, (n * 37) % 10_000)), 15),
      timed((n) => run(edited(annotated, (n * 37) % 10_000)), 15),
    );
  }
  const againFind = timed(() => findMatches(annotated, 'line does'), 31);
  const rows = symbolTableRows(annotated);
  const filter = timed(() => filterSymbolRows(rows, 'tag_47'), 31);
  figures.push(
    `find again on the same value: ${againFind.toFixed(2)} ms; symbol table filter: ${filter.toFixed(2)} ms`,
  );
  console.log(figures.join('\n'));
}, 600_000);
