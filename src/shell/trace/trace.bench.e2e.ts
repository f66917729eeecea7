import { beforeAll, describe, test } from 'vitest';
import type { Page } from 'playwright-core';
import { chromiumSession } from '../../testing/chromium';
import { percentile, takeOverIntervalsAndTimeTicks } from '../../testing/page_intervals';
import { serveBuiltPage } from '../../testing/page_server';
import { flipRung, restartingTimerRung } from '../../testing/ladder_records';
import { scansInView } from '../../testing/trace_chart_pixels';

// Figures, not pass or fail: the time from a scan's notification to the frame drawn again while
// running at a 10 ms cycle, style and layout included, without a trace (the baseline, measured
// before the trace is added and again after it is removed, so that both see the same machine) and
// with 32 traced signals over 100,000 recorded scans, following the newest scans and zoomed out to
// all of them. The chart's own redraw is what the trace adds to the frame. The headline figure is
// the processor time of the page's main thread per scan (from the browser's own trace, so it holds
// on a shared machine, where wall-clock times grow with whatever else runs); the wall-clock time
// from the notification to the frame laid out is printed beside it. The chart paints its canvas
// in the animation frame after that, which the processor time counts and the wall-clock time does not.
//   RUNGWERK_BENCH=1 npx vitest run --config vitest.e2e.config.ts src/shell/trace/trace.bench.e2e.ts
// RUNGWERK_BENCH_ROUNDS scales the scans timed (the test command runs it once with a few).

const session = chromiumSession(() => serveBuiltPage('src/shell/harness/frame_harness.html'));
let page: Page;
const ticks = Math.max(5, Math.round(60 * Math.min(1, Number(process.env.RUNGWERK_BENCH_ROUNDS ?? 1))));

// 16 outputs that flip every scan (the densest lanes there are) and 8 on-delay timers that run
// and restart, for their times and done bits.
const rungs = [
  ...Array.from({ length: 16 }, (_, n) => flipRung(n)),
  ...Array.from({ length: 8 }, (_, n) => restartingTimerRung(n, 50 + n * 30)),
];

beforeAll(async () => {
  page = await session.browser.newPage({ viewport: { width: 1400, height: 1000 } });
  await takeOverIntervalsAndTimeTicks(page);
  await page.goto(session.site.url);
  await page.waitForSelector('svg text.ladder-rung-number');
});

interface Figures {
  /** The renderer's main thread, processor time per scan: what the frame costs whatever else runs. */
  readonly cpu: number;
  /** Of which in animation-frame callbacks, processor time per scan. */
  readonly frames: number;
  /** The animation-frame callbacks' wall-clock time per scan. */
  readonly framesWall: number;
  /** The main thread's garbage collections, wall-clock time per scan. */
  readonly collections: number;
  readonly low: number;
  readonly median: number;
}

interface TraceEvent {
  readonly name: string;
  readonly ph: string;
  readonly pid: number;
  readonly tid: number;
  readonly ts: number;
  readonly dur?: number;
  readonly tdur?: number;
  readonly args?: { readonly name?: string };
}

function mainThread(events: readonly TraceEvent[]): TraceEvent {
  const main = events.find((event) => event.name === 'thread_name' && event.args?.name === 'CrRendererMain');
  if (main === undefined) throw new Error('no renderer main thread in the browser trace');
  return main;
}

/**
 * The time of the animation-frame callbacks on the page's main thread, in milliseconds: the
 * chart's paint, which only the trace adds (the bench's own callback only waits), read alone so
 * that it is not lost in the noise of the rest of the frame on a busy machine; and the time of the
 * thread's garbage collections.
 */
function frameParts(events: readonly TraceEvent[]): { cpu: number; wall: number; collections: number } {
  const main = mainThread(events);
  const frames = events
    .filter((event) => event.pid === main.pid && event.tid === main.tid && event.ph === 'X')
    .filter((event) => event.name === 'FireAnimationFrame');
  const collections = events
    .filter((event) => event.pid === main.pid && event.tid === main.tid && event.ph === 'X')
    .filter((event) => event.name === 'MajorGC' || event.name === 'MinorGC');
  // The wall-clock time counts too: a collection that the helper threads do while this one waits
  // (as after a large allocation) costs the frame time but no processor time of this thread.
  return {
    cpu: frames.reduce((sum, event) => sum + (event.tdur ?? 0), 0) / 1000,
    wall: frames.reduce((sum, event) => sum + (event.dur ?? 0), 0) / 1000,
    collections: collections.reduce((sum, event) => sum + (event.dur ?? 0), 0) / 1000,
  };
}

/** The processor time of the page's main thread over the events of a trace, in milliseconds. */
function mainThreadTime(events: readonly TraceEvent[]): number {
  const main = mainThread(events);
  // Top-level tasks only: everything the thread does runs inside one; one inside another counts once.
  const tasks = events
    .filter((event) => event.pid === main.pid && event.tid === main.tid && event.ph === 'X')
    .filter((event) => event.name === 'ThreadControllerImpl::RunTask')
    .sort((a, b) => a.ts - b.ts);
  let end = Number.NEGATIVE_INFINITY;
  let total = 0;
  for (const task of tasks) {
    if (task.ts < end) continue;
    end = task.ts + (task.dur ?? 0);
    total += task.tdur ?? 0;
  }
  if (total === 0) throw new Error('the browser trace holds no processor time of the main thread');
  return total / 1000;
}

async function measure(what: string, count: number): Promise<Figures> {
  // Warmed up first: the chart's functions compiled, the garbage of the setup collected.
  await page.evaluate(() => window.timeTicks(30));
  await session.browser.startTracing(page, { categories: ['toplevel', 'devtools.timeline'] });
  const times = (await page.evaluate((n) => window.timeTicks(n), count)).sort((a, b) => a - b);
  const events = (JSON.parse((await session.browser.stopTracing()).toString()) as { traceEvents: TraceEvent[] })
    .traceEvents;
  const parts = frameParts(events);
  const figures = {
    cpu: mainThreadTime(events) / count,
    frames: parts.cpu / count,
    framesWall: parts.wall / count,
    collections: parts.collections / count,
    low: percentile(times, 0.1),
    median: percentile(times, 0.5),
  };
  console.log(
    `${what}: main thread ${figures.cpu.toFixed(2)} ms of processor time a scan ` +
      `(${figures.frames.toFixed(2)} ms in animation frames, which take ${figures.framesWall.toFixed(2)} ms of wall-clock time; ${figures.collections.toFixed(2)} ms collecting garbage); notification to laid-out frame ` +
      `low decile ${figures.low.toFixed(2)} ms, median ${figures.median.toFixed(2)} ms, p95 ${percentile(times, 0.95).toFixed(2)} ms (${count} scans)`,
  );
  return figures;
}

/** What the chart adds to a frame, against the lower of the two baselines. */
function added(what: string, traced: Figures, before: Figures, after: Figures): void {
  const base = {
    cpu: Math.min(before.cpu, after.cpu),
    low: Math.min(before.low, after.low),
  };
  console.log(
    `${what}: the chart adds ${(traced.cpu - base.cpu).toFixed(2)} ms of main-thread processor time a scan ` +
      `(ratio ${(traced.cpu / base.cpu).toFixed(2)} against no trace); ` +
      `${(traced.low - base.low).toFixed(2)} ms at the low decile of the wall-clock time (ratio ${(traced.low / base.low).toFixed(2)}); ` +
      `its paint (the animation frames) ${traced.frames.toFixed(2)} ms of processor time a scan, ${traced.framesWall.toFixed(2)} ms of wall-clock time`,
  );
}

describe('a scan with the trace shown', () => {
  test('32 signals, 100,000 recorded scans, 10 ms cycle: against no trace', async () => {
    await page.evaluate(
      (programRungs) =>
        window.frameHarness.core.engine.loadProgram({
          name: 'Trace Bench',
          cycleTime: 10,
          rungs: programRungs,
        }),
      rungs,
    );
    await page.getByRole('button', { name: '▶ Start' }).click();
    const before = await measure('no trace', ticks);
    await page.getByRole('button', { name: '■ Stop' }).click();

    const recorded = await page.evaluate(() => {
      const { engine } = window.frameHarness.core;
      for (let n = 0; n < 16; n++) engine.trace.add({ source: 'output', key: `Q:${n}/0` });
      for (let n = 0; n < 8; n++) {
        engine.trace.add({ source: 'timerAccumulated', key: `T${n}` });
        engine.trace.add({ source: 'timerDone', key: `T${n}` });
      }
      for (let scan = 0; scan < 100_000; scan++) engine.simulation.step();
      const info = engine.trace.info();
      return `${info.signals.length} signals, ${info.size} scans held`;
    });
    console.log(`trace: ${recorded}`);
    await page.locator('.trace-view').waitFor();
    await page.getByRole('button', { name: '▶ Start' }).click();
    const following = await measure('trace following (200 scans in view)', ticks);
    await page.screenshot({ path: '/tmp/rungwerk-trace-dense-following.png' });

    // Zoomed out with the keys until all 100,000 scans are in view.
    await page.locator('.trace-chart').focus();
    for (let i = 0; i < 10; i++) await page.keyboard.press('-');
    const span = await scansInView(page);
    const whole = await measure(`trace zoomed out (${span} scans in view)`, ticks);
    await page.screenshot({ path: '/tmp/rungwerk-trace-dense-whole.png' });

    // The signals removed, the trace goes: the baseline again, on the machine as it is now.
    await page.getByRole('button', { name: '■ Stop' }).click();
    await page.evaluate(() => {
      const { trace } = window.frameHarness.core.engine;
      while (trace.hasSignals()) trace.remove(0);
    });
    await page.locator('.trace-view').waitFor({ state: 'detached' });
    await page.getByRole('button', { name: '▶ Start' }).click();
    const after = await measure('no trace, again', ticks);
    await page.getByRole('button', { name: '■ Stop' }).click();
    added('following', following, before, after);
    added('zoomed out', whole, before, after);
  });
});
