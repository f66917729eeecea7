import { beforeAll, describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { chromiumSession } from '../../testing/chromium';
import { serveBuiltPage } from '../../testing/page_server';
import { flipRung, restartingTimerRung } from '../../testing/ladder_records';
import { scansInView } from '../../testing/trace_chart_pixels';

// The chart redrawn scan by scan (its window reads kept from one scan to the next) against the
// chart drawn afresh from the same trace, pixel for pixel: zoomed out to a full ring that wraps on
// every scan, through more scans than a bucket holds, so that the oldest bucket starts both cut
// short and aligned; and following the newest scans one scan a bucket.

const session = chromiumSession(() => serveBuiltPage('src/shell/harness/frame_harness.html'));
let page: Page;

beforeAll(async () => {
  page = await session.browser.newPage({ viewport: { width: 1100, height: 800 } });
  await page.goto(session.site.url);
  await page.waitForSelector('svg text.ladder-rung-number');
  const rungs = [...[0, 1].map(flipRung), ...[0, 1].map((n) => restartingTimerRung(n, 70 + n * 2_000_000))];
  await page.evaluate((rungs) => {
    const { engine } = window.frameHarness.core;
    engine.loadProgram({ name: 'Redraw', cycleTime: 10, rungs });
    for (const n of [0, 1]) {
      engine.trace.add({ source: 'output', key: `Q:${n}/0` });
      engine.trace.add({ source: 'timerAccumulated', key: `T${n}` });
      engine.trace.add({ source: 'timerDone', key: `T${n}` });
    }
    const { capacity } = engine.trace.info();
    for (let scan = 0; scan < capacity + 5; scan++) engine.simulation.step();
  }, rungs);
  await page.locator('.trace-view').waitFor();
});

/**
 * Steps `scans` scans, letting the chart paint after each; then the chart's pixels as painted
 * that way, and as painted afresh once a reorder and its undoing have dropped every kept read.
 */
function paintedBothWays(scans: number) {
  return page.evaluate(async (scans) => {
    const { trace, simulation } = window.frameHarness.core.engine;
    const painted = () =>
      new Promise<{ pixels: Uint8ClampedArray; first: number }>((resolve) =>
        requestAnimationFrame(() =>
          requestAnimationFrame(() => {
            const canvas = document.querySelector<HTMLCanvasElement>('.trace-chart canvas')!;
            const pixels = canvas.getContext('2d')!.getImageData(0, 0, canvas.width, canvas.height).data;
            resolve({ pixels, first: Number(canvas.dataset.first) });
          }),
        ),
      );
    for (let scan = 0; scan < scans; scan++) {
      simulation.step();
      await painted();
    }
    const kept = await painted();
    trace.move(0, 1);
    trace.move(1, 0);
    const fresh = await painted();
    let differing = 0;
    for (let at = 0; at < kept.pixels.length; at++) if (kept.pixels[at] !== fresh.pixels[at]) differing++;
    return { differing, size: kept.pixels.length, first: kept.first, freshFirst: fresh.first };
  }, scans);
}

describe('the chart redrawn scan by scan', () => {
  test('zoomed out to the whole wrapped ring, equals the chart drawn afresh', async () => {
    await page.locator('.trace-chart').focus();
    for (let i = 0; i < 10; i++) await page.keyboard.press('-');
    await expect.poll(() => scansInView(page)).toBe(100_000);
    // More scans than a bucket of the zoomed-out chart holds (100,000 scans over ~900 pixels).
    const result = await paintedBothWays(130);
    expect(result.size).toBeGreaterThan(0);
    expect(result.freshFirst).toBe(result.first);
    expect(result.differing).toBe(0);
  });

  test('following the newest scans, equals the chart drawn afresh', async () => {
    await page.keyboard.press('End');
    for (let i = 0; i < 9; i++) await page.keyboard.press('+');
    await expect.poll(() => scansInView(page)).toBeLessThan(400);
    const result = await paintedBothWays(40);
    expect(result.size).toBeGreaterThan(0);
    expect(result.differing).toBe(0);
  });
});
