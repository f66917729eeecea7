import { describe, expect, test } from 'vitest';
import { nextRegion } from './focus_regions';

// Regions: header, toolbar, diagram, panel, drawer.
const all = [true, true, true, true, true];
const noPanelNoDrawer = [true, true, true, false, false];

describe('F6 among the parts of the frame', () => {
  test.each<[string, boolean[], number, boolean, number | undefined]>([
    ['from nowhere, forwards, the header', all, -1, false, 0],
    ['from nowhere, backwards, the last shown', noPanelNoDrawer, -1, true, 2],
    ['header to toolbar', all, 0, false, 1],
    ['diagram to panel', all, 2, false, 3],
    ['drawer round to the header', all, 4, false, 0],
    ['a hidden panel and drawer are passed over', noPanelNoDrawer, 2, false, 0],
    ['backwards from the header to the drawer', all, 0, true, 4],
    ['backwards past the hidden ones', noPanelNoDrawer, 0, true, 2],
    ['the only shown region stays', [false, false, true, false, false], 2, false, 2],
    ['nothing shown', [false, false, false, false, false], -1, false, undefined],
  ])('%s', (_, shown, current, backwards, next) => {
    expect(nextRegion(shown, current, backwards)).toBe(next);
  });
});
