import { describe, expect, test } from 'vitest';
import { rungsInWindow, windowAroundView, type DrawingWindow } from './drawing_window';
import type { RungBand } from './rung_bands';

// Bands of 100 from y 28: rung i spans 28 + 100i to 128 + 100i.
const bands: RungBand[] = Array.from({ length: 50 }, (_, i) => ({ top: 28 + 100 * i, height: 100 }));

describe('rungsInWindow', () => {
  test.each<[string, DrawingWindow | undefined, number, number]>([
    ['no window draws everything', undefined, 0, 50],
    ['a window over the top margin', { top: 0, bottom: 20 }, 0, 0],
    ['a window touching a band edge does not draw it', { top: 128, bottom: 228 }, 1, 2],
    ['a window cutting two bands draws both', { top: 127, bottom: 129 }, 0, 2],
    ['a window in the middle', { top: 1000, bottom: 1400 }, 9, 14],
    ['a window reaching past the end', { top: 4800, bottom: 9000 }, 47, 50],
    ['a window below the drawing', { top: 6000, bottom: 7000 }, 50, 50],
    ['a window above the drawing', { top: -800, bottom: 0 }, 0, 0],
  ])('%s', (_, window, first, end) => {
    expect(rungsInWindow(bands, window)).toEqual({ first, end });
  });

  test('bands of different heights', () => {
    const mixed: RungBand[] = [
      { top: 28, height: 100 },
      { top: 128, height: 220 },
      { top: 348, height: 160 },
      { top: 508, height: 100 },
    ];
    expect(rungsInWindow(mixed, { top: 300, bottom: 400 })).toEqual({ first: 1, end: 3 });
  });
});

describe('windowAroundView', () => {
  test.each<[number, number, DrawingWindow]>([
    [0, 800, { top: -800, bottom: 1600 }],
    [1000, 1500, { top: 400, bottom: 2000 }],
    [1010, 1510, { top: 400, bottom: 2400 }],
  ])('a view from %d to %d draws one view height around it, snapped outwards', (top, bottom, expected) => {
    expect(windowAroundView(top, bottom)).toEqual(expected);
  });

  test('scrolling by a few units keeps the same window, so nothing redraws', () => {
    expect(windowAroundView(1100, 1600)).toEqual(windowAroundView(1105, 1605));
  });
});
