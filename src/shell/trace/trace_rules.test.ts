import { describe, expect, it } from 'vitest';
import type { TraceWindow } from '../../core_facade/trace';
import {
  changeScans,
  cursorReading,
  drawStepPath,
  cursorSpan,
  labelledChanges,
  laneBoxes,
  moved,
  scanAt,
  scanX,
  scrollViewport,
  signalLabel,
  traceCsv,
  visibleRange,
  windowPlan,
  zoomViewport,
  type HeldScans,
  type TraceViewport,
} from './trace_rules';

/** A signal's step line as `drawStepPath` draws it, written down as the data of an SVG path. */
function stepPath(
  window: TraceWindow,
  signal: number,
  plan: { step: number; firstScan: number },
  x: (scan: number) => number,
  y: (value: number) => number,
): string {
  const parts: string[] = [];
  drawStepPath(window, signal, plan, x, y, {
    move: (atX, atY) => parts.push(`M${atX} ${atY}`),
    horizontal: (atX) => parts.push(`H${atX}`),
    vertical: (atY) => parts.push(`V${atY}`),
  });
  return parts.join('');
}

/** A window of one scan a bucket from per-signal values. */
const windowOf = (columns: readonly (readonly number[])[], step = 1): TraceWindow => {
  const buckets = columns[0]?.length ?? 0;
  const values = new Float64Array(1 + columns.length * buckets * 2);
  values[0] = buckets;
  columns.forEach((column, signal) =>
    column.forEach((value, bucket) => {
      values[1 + (signal * buckets + bucket) * 2] = value;
      values[2 + (signal * buckets + bucket) * 2] = value;
    }),
  );
  return { from: 0, step, buckets, values };
};

const held = (firstScan: number, size: number): HeldScans => ({ firstScan, size });
const view = (follow: boolean, lastScan: number, span: number): TraceViewport => ({ follow, lastScan, span });

describe('the scans in view', () => {
  it.each([
    ['following shows the newest scans', view(true, 0, 100), held(1, 500), { first: 401, last: 500 }],
    ['following a short trace fills from the left', view(true, 0, 100), held(1, 30), { first: 1, last: 100 }],
    [
      'following a short ring that wrapped starts at its oldest scan',
      view(true, 0, 100),
      held(41, 30),
      { first: 41, last: 140 },
    ],
    ['a held view stays where it is as scans come', view(false, 250, 100), held(1, 900), { first: 151, last: 250 }],
    ['the span never drops below the least', view(false, 250, 2), held(1, 900), { first: 243, last: 250 }],
    ['an empty trace ends at its first scan', view(false, 77, 10), held(40, 0), { first: 31, last: 40 }],
  ])('%s', (_name, viewport, scans, expected) => {
    expect(visibleRange(viewport, scans)).toEqual(expected);
  });

  it.each([
    ['back by 50 stops following', view(true, 0, 100), -50, view(false, 450, 100)],
    ['forward to the newest follows again', view(false, 450, 100), 80, view(true, 500, 100)],
    ['not before the oldest held scan', view(false, 300, 100), -1000, view(false, 101, 100)],
  ])('scroll: %s', (_name, viewport, scans, expected) => {
    expect(scrollViewport(viewport, scans, held(101, 400))).toEqual(expected);
  });

  it.each([
    ['in around an anchor keeps it in place', view(false, 300, 100), 0.5, 251, view(false, 275, 50)],
    ['out while following keeps following', view(true, 0, 100), 2, 480, view(true, 500, 200)],
    ['out past the newest follows', view(false, 490, 100), 4, 480, view(true, 500, 400)],
  ])('zoom: %s', (_name, viewport, factor, anchor, expected) => {
    expect(zoomViewport(viewport, factor, anchor, held(1, 500))).toEqual(expected);
  });

  it('maps scans to pixels and back', () => {
    const range = { first: 101, last: 200 };
    expect(scanX(101, range, 500)).toBe(0);
    expect(scanX(201, range, 500)).toBe(500);
    expect(scanAt(0, range, 500)).toBe(101);
    expect(scanAt(4.9, range, 500)).toBe(101);
    expect(scanAt(5, range, 500)).toBe(102);
    expect(scanAt(499, range, 500)).toBe(200);
  });
});

describe('the window read for a chart', () => {
  it.each([
    [
      'one scan a bucket when they fit',
      { first: 401, last: 500 },
      800,
      held(1, 500),
      { from: 400, count: 100, step: 1, firstScan: 401 },
    ],
    [
      'cut to the held scans at the start',
      { first: -69, last: 30 },
      800,
      held(1, 30),
      { from: 0, count: 30, step: 1, firstScan: 1 },
    ],
    [
      'buckets aligned to multiples of the step',
      { first: 1001, last: 2000 },
      100,
      held(1, 5000),
      { from: 999, count: 101, step: 10, firstScan: 1000 },
    ],
    [
      'the first bucket cut short by the oldest scan',
      { first: 1001, last: 2000 },
      100,
      held(1005, 5000),
      { from: 0, count: 101, step: 10, firstScan: 1005 },
    ],
    [
      'nothing held in view',
      { first: 1, last: 100 },
      100,
      held(500, 10),
      { from: 0, count: 0, step: 1, firstScan: 500 },
    ],
  ])('%s', (_name, range, width, scans, expected) => {
    expect(windowPlan(range, width, scans)).toEqual(expected);
  });
});

describe('lanes', () => {
  it('stacks digital lanes and taller number lanes', () => {
    expect(laneBoxes([true, false, true])).toEqual([
      { top: 0, height: 28 },
      { top: 28, height: 60 },
      { top: 88, height: 28 },
    ]);
  });

  it.each([
    ['a level per scan, jumps at changes', [[0, 0, 1, 1, 0]], 'M0 0H10H20V1H30H40V0H50'],
    ['a gap where the value is absent', [[Number.NaN, 1, Number.NaN, 0]], 'M10 1H20M30 0H40'],
  ])('step line: %s', (_name, columns, path) => {
    const window = windowOf(columns);
    expect(
      stepPath(
        window,
        0,
        { step: 1, firstScan: 1 },
        (scan) => (scan - 1) * 10,
        (value) => value,
      ),
    ).toBe(path);
  });

  it.each([
    ['one bucket of both values, then a level', [0, 1, 1, 1], 'M0 10V0H4V10H0M4 10H8'],
    ['neighbours with the same span share one box', [0, 1, 0, 1, 0, 1, 0, 0], 'M0 10V0H12V10H0M12 10V0H16'],
    [
      'a box after a gap starts afresh',
      [0, 1, Number.NaN, Number.NaN, 0, 1],
      'M0 10V0H4V10H0M4 10M8 10V0H12V10H8M12 10',
    ],
  ])('buckets of many scans: %s', (_name, pairs, path) => {
    const values = new Float64Array([pairs.length / 2, ...pairs]);
    const window = { from: 0, step: 4, buckets: pairs.length / 2, values };
    expect(
      stepPath(
        window,
        0,
        { step: 4, firstScan: 0 },
        (scan) => scan,
        (value) => value * 10,
      ),
    ).toBe(path);
  });

  it.each([
    ['the scans where the value changed', [[0, 0, 1, 1, 0, 1]], [3, 5, 6]],
    ['from absent to a value counts, absent to absent does not', [[Number.NaN, Number.NaN, 1]], [3]],
    ['none for a steady value', [[4, 4, 4]], []],
  ])('change points: %s', (_name, columns, expected) => {
    expect(changeScans(windowOf(columns), 0, { step: 1, firstScan: 1 })).toEqual(expected);
  });

  it('gives no change points for buckets of many scans, which hide them', () => {
    expect(changeScans(windowOf([[0, 1]], 5), 0, { step: 5, firstScan: 0 })).toEqual([]);
  });
});

describe('change labels', () => {
  // Ten pixels a scan: a label takes 44 pixels, so changes closer than that to the last label go bare.
  it.each([
    { changes: [], labelled: [] },
    { changes: [3], labelled: [3] },
    { changes: [0, 2, 4, 5, 9], labelled: [0, 5] },
    { changes: [1, 6, 11], labelled: [1, 6, 11] },
  ])('changes $changes are labelled at $labelled', ({ changes, labelled }) => {
    expect(labelledChanges(changes, (scan) => scan * 10, 44)).toEqual(labelled);
  });
});

describe('cursors and labels', () => {
  it('reads every value at the cursor with the time of the scan', () => {
    expect(cursorReading(12, [1, 250.5, Number.NaN], [true, false, false], 50)).toEqual({
      scan: 12,
      time: 600,
      values: ['1', '250.5', ''],
    });
  });

  it('measures between two cursors in scans and milliseconds, either way round', () => {
    expect(cursorSpan(10, 14, 100)).toEqual({ scans: 4, time: 400 });
    expect(cursorSpan(14, 10, 10)).toEqual({ scans: 4, time: 40 });
  });

  it.each([
    { signal: { source: 'input', key: 'I:0/0' }, name: undefined, label: 'I:0/0' },
    { signal: { source: 'timerAccumulated', key: 'T1' }, name: undefined, label: 'T1 accumulated' },
    { signal: { source: 'counterDone', key: 'C1' }, name: '', label: 'C1 done' },
    { signal: { source: 'output', key: 'Q:0/0' }, name: 'Motor', label: 'Q:0/0 Motor' },
  ] as const)('labels $signal.key ($signal.source) as "$label"', ({ signal, name, label }) => {
    expect(signalLabel(signal, name)).toBe(label);
  });

  it('moves an item to its new place', () => {
    expect(moved(['a', 'b', 'c', 'd'], 0, 2)).toEqual(['b', 'c', 'a', 'd']);
    expect(moved(['a', 'b', 'c', 'd'], 3, 1)).toEqual(['a', 'd', 'b', 'c']);
  });
});

describe('the CSV', () => {
  it('has a header of addresses, then a row per held scan with its time', () => {
    const columns = [
      [1, 0, Number.NaN],
      [0, 125.5, 250],
    ];
    const csv = traceCsv(
      held(7, 3),
      ['I:0/0', 'T1 accumulated'],
      [true, false],
      (signal, index) => columns[signal]![index]!,
      50,
    );
    expect(csv).toBe('scan,time (ms),I:0/0,T1 accumulated\n7,350,1,0\n8,400,0,125.5\n9,450,,250\n');
  });

  it('quotes a label that holds a comma or a quote', () => {
    const csv = traceCsv(held(1, 0), ['N7:0 "speed", rpm'], [false], () => 0, 100);
    expect(csv).toBe('scan,time (ms),"N7:0 ""speed"", rpm"\n');
  });
});
