import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { loadCore, type Core } from '../../core_facade/core';
import type { CoreTrace } from '../../core_facade/trace';
import { bucketScan, visibleRange, windowPlan, type TraceViewport } from './trace_rules';
import { TraceWindowCache } from './trace_window_cache';

// The chart's cached window reads against the core's own: as scans come, as the view zooms and
// scrolls, and as the trace is cleared, its signals change and its ring wraps, a cached read holds
// exactly what a full read of the same window holds, and while following it asks the core only
// for the newest buckets.

let core: Core;

beforeEach(async () => {
  core = await loadCore();
  core.engine.loadProgram({
    name: 'Window',
    cycleTime: 10,
    rungs: [
      {
        id: 'flip',
        enabled: true,
        series: [
          { type: 'contact', contactType: 'NC', address: 'Q:0/0' },
          { type: 'coil', coilType: 'OTE', address: 'Q:0/0' },
        ],
      },
      {
        id: 'timer',
        enabled: true,
        series: [
          { type: 'contact', contactType: 'NC', address: 'B:0/0' },
          { type: 'timer', timerType: 'TON', instanceId: 'T1', preset: 70, accumulated: 0 },
          { type: 'coil', coilType: 'OTE', address: 'B:0/0' },
        ],
      },
    ],
  });
  core.engine.trace.add({ source: 'output', key: 'Q:0/0' });
  core.engine.trace.add({ source: 'timerAccumulated', key: 'T1' });
});

afterEach(() => core.dispose());

/** The trace, counting the buckets each window read asks the core for. */
function countingTrace(trace: CoreTrace): { trace: CoreTrace; asked: number[] } {
  const asked: number[] = [];
  return {
    asked,
    trace: {
      ...trace,
      window(from, count, step) {
        asked.push(count);
        return trace.window(from, count, step);
      },
    },
  };
}

/**
 * The cached read of a view, and the same window read bucket by bucket from the core (each bucket
 * the scans the chart draws it over: from a multiple of the step, the first cut by the oldest
 * held scan, the last by the newest), as plain numbers.
 */
function bothReads(cache: TraceWindowCache, trace: CoreTrace, view: TraceViewport, width: number) {
  const info = core.engine.trace.info();
  const held = { firstScan: info.firstScan, size: info.size };
  const plan = windowPlan(visibleRange(view, held), width, held);
  const cached = Array.from(cache.read(trace, info.revision, info.signals.length, plan, held).values);
  const full = Array.from({ length: 1 + info.signals.length * plan.count * 2 }, () => Number.NaN);
  full[0] = plan.count;
  for (let bucket = 0; bucket < plan.count; bucket += 1) {
    const start = bucketScan(plan, bucket);
    const end = Math.min(bucketScan(plan, bucket + 1), held.firstScan + held.size);
    const one = core.engine.trace.window(start - held.firstScan, 1, end - start);
    for (let signal = 0; signal < info.signals.length; signal += 1) {
      full[1 + (signal * plan.count + bucket) * 2] = one.values[1 + signal * 2]!;
      full[2 + (signal * plan.count + bucket) * 2] = one.values[2 + signal * 2]!;
    }
  }
  return { cached, full, plan };
}

const step = (scans: number) => {
  for (let scan = 0; scan < scans; scan += 1) core.engine.simulation.step();
};

describe('a cached window read', () => {
  it.each([
    ['one scan a bucket', { follow: true, lastScan: 0, span: 50 }, 200],
    ['buckets of 7 scans', { follow: true, lastScan: 0, span: 1400 }, 200],
    ['buckets longer than a block summary', { follow: true, lastScan: 0, span: 20_000 }, 200],
  ])('equals the full read while following, %s', (_name, view, width) => {
    const cache = new TraceWindowCache();
    for (let scan = 0; scan < 600; scan += 1) {
      step(scan < 300 ? 1 : 37);
      const { cached, full } = bothReads(cache, core.engine.trace, view, width);
      expect(cached).toEqual(full);
    }
  });

  it('asks the core only for the newest buckets while following', () => {
    const cache = new TraceWindowCache();
    const { trace, asked } = countingTrace(core.engine.trace);
    const view = { follow: true, lastScan: 0, span: 200 };
    step(500);
    bothReads(cache, trace, view, 1000);
    expect(asked).toEqual([200]);
    for (let scan = 0; scan < 20; scan += 1) {
      asked.length = 0;
      step(1);
      const { cached, full } = bothReads(cache, trace, view, 1000);
      expect(cached).toEqual(full);
      // The cached read asked for the one new scan (the reference reads through the core itself).
      expect(asked).toEqual([1]);
    }
  });

  it('equals the full read after a scroll, a zoom, a clear, a new signal and a reorder', () => {
    const cache = new TraceWindowCache();
    const { trace } = countingTrace(core.engine.trace);
    const check = (view: TraceViewport, width = 300) => {
      const { cached, full } = bothReads(cache, trace, view, width);
      expect(cached).toEqual(full);
    };
    step(900);
    check({ follow: true, lastScan: 0, span: 300 });
    check({ follow: false, lastScan: 450, span: 300 });
    check({ follow: false, lastScan: 700, span: 300 });
    check({ follow: false, lastScan: 700, span: 600 });
    check({ follow: false, lastScan: 700, span: 600 }, 120);
    core.engine.trace.clear();
    step(40);
    check({ follow: true, lastScan: 0, span: 300 });
    core.engine.trace.add({ source: 'timerDone', key: 'T1' });
    step(5);
    check({ follow: true, lastScan: 0, span: 300 });
    core.engine.trace.move(2, 0);
    check({ follow: true, lastScan: 0, span: 300 });
    step(1);
    check({ follow: true, lastScan: 0, span: 300 });
  });

  it('equals the full read once the ring wraps and its oldest scans go', () => {
    const cache = new TraceWindowCache();
    const capacity = core.engine.trace.info().capacity;
    step(capacity - 3);
    for (let scan = 0; scan < 12; scan += 1) {
      step(1);
      for (const view of [
        { follow: true, lastScan: 0, span: capacity },
        { follow: false, lastScan: capacity, span: capacity },
      ]) {
        const { cached, full } = bothReads(cache, core.engine.trace, view, 700);
        expect(cached).toEqual(full);
      }
    }
    expect(core.engine.trace.info().firstScan).toBeGreaterThan(1);
  });

  it('equals the full read zoomed out to the whole wrapped ring, scan by scan through a bucket', () => {
    // Each scan drops the oldest held scan, so the first bucket is cut short but for one scan in
    // `step`, when it starts aligned and complete; the scan after, it has lost that scan again.
    // A time that grows on every scan: each bucket's least value is its oldest scan's.
    core.engine.loadProgram({
      name: 'Ramp',
      cycleTime: 10,
      rungs: [
        {
          id: 'ramp',
          enabled: true,
          series: [
            { type: 'contact', contactType: 'NC', address: 'B:0/0' },
            { type: 'timer', timerType: 'TON', instanceId: 'T2', preset: 10_000_000, accumulated: 0 },
          ],
        },
      ],
    });
    core.engine.trace.add({ source: 'timerAccumulated', key: 'T2' });
    const cache = new TraceWindowCache();
    const capacity = core.engine.trace.info().capacity;
    const view = { follow: true, lastScan: 0, span: capacity };
    step(capacity + 5);
    const { plan } = bothReads(cache, core.engine.trace, view, 150);
    let aligned = 0;
    for (let scan = 0; scan < plan.step + 3; scan += 1) {
      step(1);
      const { cached, full, plan } = bothReads(cache, core.engine.trace, view, 150);
      expect(cached).toEqual(full);
      if (plan.firstScan % plan.step === 0) aligned += 1;
    }
    expect(aligned).toBeGreaterThan(0);
  });
});
