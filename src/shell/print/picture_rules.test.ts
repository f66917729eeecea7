import { describe, expect, test } from 'vitest';
import { paintAttributes, pictureFileName, selfContainedUrl } from './picture_rules';

describe('a picture draws without the page', () => {
  test.each<[string, string, string]>([
    ['a reference to the page becomes local', 'url("app://localhost/index.html#grid")', 'url(#grid)'],
    ['unquoted', 'url(app://localhost/index.html#rail-grad)', 'url(#rail-grad)'],
    ['already local', 'url(#grid)', 'url(#grid)'],
    ['a colour stays', 'rgb(1, 2, 3)', 'rgb(1, 2, 3)'],
  ])('%s', (_what, value, expected) => {
    expect(selfContainedUrl(value)).toBe(expected);
  });

  test.each<[string, string, string, readonly [string, string]]>([
    ['an opaque colour stays', 'rgb(26, 138, 60)', '1', ['rgb(26, 138, 60)', '1']],
    ['alpha becomes the opacity', 'rgba(0, 0, 0, 0.06)', '1', ['rgb(0, 0, 0)', '0.06']],
    ['and multiplies one already there', 'rgba(255, 255, 255, 0.5)', '0.5', ['rgb(255, 255, 255)', '0.25']],
    ['no paint', 'none', '1', ['none', '1']],
  ])('%s', (_what, paint, opacity, expected) => {
    expect(paintAttributes(paint, opacity)).toEqual(expected);
  });
});

test.each<[string, 'svg' | 'png', number | undefined, string]>([
  ['Branch Demo', 'svg', undefined, 'branch_demo.svg'],
  ['Branch Demo', 'png', 2, 'branch_demo_rung_3.png'],
  ['Motor #2', 'svg', 0, 'motor__2_rung_1.svg'],
])('the picture of %s as %s, rung %s, is saved as %s', (name, format, rung, expected) => {
  expect(pictureFileName(name, format, rung)).toBe(expected);
});
