import { expect, test } from 'vitest';
import { rungBands } from '../../diagram/layout/rung_bands';
import { annotatedProgram, generatedProgram } from '../../testing/generated_program';
import { addressUses } from '../symbol_table/address_uses';
import { filterSymbolRows, symbolTableRows } from '../symbol_table/symbol_table_rows';
import { findMatches } from './find_matches';

// What annotations cost on the 10,000-rung program, in node: laying out the bands with a comment
// on every rung against none, and a find and a filter of the symbol table, first (index built)
// and then again. Prints figures as ratios against the bare program measured in the same run.

const median = (samples: readonly number[]) => [...samples].sort((a, b) => a - b)[Math.floor(samples.length / 2)]!;

function timed(run: () => unknown, times: number): number {
  const samples: number[] = [];
  for (let n = 0; n < times; n++) {
    const start = performance.now();
    run();
    samples.push(performance.now() - start);
  }
  return median(samples);
}

test('annotations on 10,000 rungs: layout ratio, find and symbol table times', () => {
  const bare = generatedProgram(10_000);
  const annotated = annotatedProgram(bare, addressUses(bare).keys());
  expect(annotated.symbols!.length).toBeGreaterThan(50_000);

  const layoutBare = timed(() => rungBands(bare.rungs), 31);
  const layoutAnnotated = timed(() => rungBands(annotated.rungs), 31);

  // Each program value is new after an edit: the first find on it builds its index.
  const firstFind = timed(() => findMatches({ ...annotated }, 'TAG_4711'), 7);
  const againFind = timed(() => findMatches(annotated, 'line does'), 31);
  const firstFindBare = timed(() => findMatches({ ...bare }, 'I:4711/0'), 7);
  const tableFirst = timed(() => symbolTableRows({ ...annotated }), 5);
  const rows = symbolTableRows(annotated);
  const filter = timed(() => filterSymbolRows(rows, 'tag_47'), 31);

  console.log(
    [
      `symbols ${annotated.symbols!.length}, rungs ${annotated.rungs.length}`,
      `rung bands: bare ${layoutBare.toFixed(2)} ms, annotated ${layoutAnnotated.toFixed(2)} ms, ratio ${(layoutAnnotated / layoutBare).toFixed(2)}`,
      `find on a new program value: annotated ${firstFind.toFixed(1)} ms, bare ${firstFindBare.toFixed(1)} ms, ratio ${(firstFind / firstFindBare).toFixed(2)}`,
      `find again on the same value: ${againFind.toFixed(2)} ms`,
      `symbol table rows of a new value: ${tableFirst.toFixed(1)} ms; filter: ${filter.toFixed(2)} ms`,
    ].join('\n'),
  );
}, 600_000);
