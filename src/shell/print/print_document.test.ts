import { expect, test } from 'vitest';
import type { LadderProgram } from '../../core_facade/records';
import { generatedProgram } from '../../testing/generated_program';
import { coil, no, programOf, rungOf } from '../../testing/ladder_records';
import { printedProgram, referenceRows, rungsPerReferenceRow } from './print_document';
import { printedRoom, referenceRowHeight } from './print_pages';

test('the cross-reference lists every address with its symbol and the rungs using it, each rung once', () => {
  const program: LadderProgram = {
    ...programOf([rungOf([no('I:0/1'), no('I:0/1'), coil('Q:0/0')]), rungOf([no('I:0/1'), coil('Q:0/1')])]),
    symbols: [
      { address: 'I:0/1', name: 'START', description: 'Start button' },
      { address: 'M:0', name: 'SPARE', description: '' },
    ],
  };
  expect(referenceRows(program)).toEqual([
    ['I:0/1', 'START', 'Start button', '1, 2'],
    ['M:0', 'SPARE', '', ''],
    ['Q:0/0', '', '', '1'],
    ['Q:0/1', '', '', '2'],
  ]);
});

test('an address used in very many rungs continues in rows below, none taller than a page', () => {
  const rungs = Array.from({ length: 2 * rungsPerReferenceRow + 5 }, () => rungOf([no('I:0/1')]));
  const rows = referenceRows(programOf(rungs));
  expect(rows.map((row) => [row[0], row[3].split(', ').length])).toEqual([
    ['I:0/1', rungsPerReferenceRow],
    ['I:0/1', rungsPerReferenceRow],
    ['I:0/1', 5],
  ]);
  expect(rows[2]![3].startsWith(`${2 * rungsPerReferenceRow + 1}, `)).toBe(true);
  for (const row of rows) expect(referenceRowHeight(row)).toBeLessThan(printedRoom / 2);
});

test('every rung is printed on exactly one page, rungs first, then the cross-reference', () => {
  const printed = printedProgram(generatedProgram(300), '2026-01-05 07:03');
  const kinds = printed.pages.map((page) => page.kind);
  const firstReference = kinds.indexOf('references');
  expect(firstReference).toBeGreaterThan(0);
  expect(kinds.slice(firstReference).every((kind) => kind === 'references')).toBe(true);
  const rungs = printed.pages.slice(0, firstReference).flatMap((page) => page.items.map((item) => item.index));
  expect(rungs).toEqual(Array.from({ length: 300 }, (_, i) => i));
  const rows = printed.pages.slice(firstReference).flatMap((page) => page.items.map((item) => item.index));
  expect(rows).toEqual(printed.references.map((_, i) => i));
});
