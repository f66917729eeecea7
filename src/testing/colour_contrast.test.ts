import { expect, test } from 'vitest';
import { contrastRatio, rgbOf } from './colour_contrast';

// Pairs whose ratios WCAG's own examples and common checkers agree on.
const cases: ReadonlyArray<[string, string, string, number]> = [
  ['black on white', 'rgb(0, 0, 0)', 'rgb(255, 255, 255)', 21],
  ['a colour on itself', 'rgb(37, 99, 235)', 'rgb(37, 99, 235)', 1],
  ['the grey that just fails 4.5:1', 'rgb(119, 119, 119)', 'rgb(255, 255, 255)', 4.48],
  ['blue on white', 'rgb(37, 99, 235)', 'rgb(255, 255, 255)', 5.17],
  ['half-transparent black over white is mid grey', 'rgba(0, 0, 0, 0.5)', 'rgb(255, 255, 255)', 3.98],
];

test.each(cases)('%s', (_what, foreground, background, ratio) => {
  const under = rgbOf(background);
  expect(contrastRatio(rgbOf(foreground, under), under)).toBeCloseTo(ratio, 2);
});

test('a colour that is not a computed rgb value is refused, not read as black', () => {
  expect(() => rgbOf('#2563eb')).toThrow(/not a computed colour/);
  expect(() => rgbOf('url(#rail-grad)')).toThrow(/not a computed colour/);
});
