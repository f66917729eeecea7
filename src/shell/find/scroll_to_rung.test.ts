import { expect, test } from 'vitest';
import { scrollTopFor } from './scroll_to_rung';

test.each<[string, { top: number; height: number }, number, { top: number; height: number }, number | undefined]>([
  ['a band in view stays put', { top: 28, height: 100 }, 1, { top: 0, height: 600 }, undefined],
  ['a band below the view comes a third of the way down', { top: 5000, height: 100 }, 1, { top: 0, height: 600 }, 4800],
  ['a band above the view too', { top: 100, height: 100 }, 1, { top: 3000, height: 600 }, 0],
  ['a half-hidden band counts as out of view', { top: 560, height: 100 }, 1, { top: 0, height: 600 }, 360],
  ['a scaled drawing scales the band', { top: 5000, height: 100 }, 0.5, { top: 0, height: 600 }, 2300],
])('%s', (_, band, scale, view, expected) => {
  expect(scrollTopFor(band, { top: 0, scale }, view)).toBe(expected);
});
