import { beforeAll, describe, test } from 'vitest';
import type { Page } from 'playwright-core';
import { chromiumSession } from '../../testing/chromium';
import { percentile, takeOverIntervalsAndTimeTicks } from '../../testing/page_intervals';
import { serveBuiltPage } from '../../testing/page_server';

// Figures, not pass or fail: the time from a scan's notification to the frame drawn again while
// running at a 10 ms cycle, without a trace (the baseline) and with 32 traced signals over
// 100,000 recorded scans, following the newest scans and zoomed out to all of them.
//   RUNGWERK_BENCH=1 npx vitest run --config vitest.e2e.config.ts src/shell/trace/trace.bench.e2e.ts

const session = chromiumSession(() => serveBuiltPage('src/shell/harness/frame_harness.html'));
let page: Page;

// 16 outputs that flip every scan (the densest lanes there are) and 8 on-delay timers that run
// and restart, for their times and done bits.
const rungs = [
  ...Array.from({ length: 16 }, (_, n) => ({
    id: `flip-${n}`,
    enabled: true,
    series: [
      { type: 'contact', contactType: 'NC', address: `Q:${n}/0` },
      { type: 'coil', coilType: 'OTE', address: `Q:${n}/0` },
    ],
  })),
  ...Array.from({ length: 8 }, (_, n) => ({
    id: `timer-${n}`,
    enabled: true,
    series: [
      { type: 'contact', contactType: 'NC', address: `B:${n}/0` },
      { type: 'timer', timerType: 'TON', instanceId: `T${n}`, preset: 50 + n * 30, accumulated: 0 },
      { type: 'coil', coilType: 'OTE', address: `B:${n}/0` },
    ],
  })),
];

beforeAll(async () => {
  page = await session.browser.newPage({ viewport: { width: 1400, height: 1000 } });
  await takeOverIntervalsAndTimeTicks(page);
  await page.goto(session.site.url);
  await page.waitForSelector('svg text.ladder-rung-number');
});

async function measure(what: string, count: number): Promise<number> {
  await page.evaluate(() => window.timeTicks(10));
  const times = (await page.evaluate((n) => window.timeTicks(n), count)).sort((a, b) => a - b);
  const median = percentile(times, 0.5);
  console.log(
    `${what}: notification to drawn frame, median ${median.toFixed(2)} ms, p95 ${percentile(times, 0.95).toFixed(2)} ms (${count} scans)`,
  );
  return median;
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
    const baseline = await measure('no trace', 60);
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
    console.log(
      'probe',
      await page.evaluate(() => {
        const { engine } = window.frameHarness.core;
        let t = performance.now();
        for (let i = 0; i < 100; i++) engine.trace.window(99_800, 200, 1);
        const windows = (performance.now() - t) / 100;
        t = performance.now();
        for (let i = 0; i < 100; i++) engine.trace.info();
        const infos = (performance.now() - t) / 100;
        t = performance.now();
        for (let i = 0; i < 100; i++) engine.simulation.step();
        const steps = (performance.now() - t) / 100;
        return { windows, infos, steps };
      }),
    );
    await page.locator('.trace-view').waitFor();
    await page.getByRole('button', { name: '▶ Start' }).click();
    const following = await measure('trace following (200 scans in view)', 60);
    await page.screenshot({ path: '/tmp/rungwerk-trace-dense-following.png' });

    // Zoomed out with the keys until all 100,000 scans are in view.
    await page.locator('.trace-chart').focus();
    for (let i = 0; i < 10; i++) await page.keyboard.press('-');
    const span = await page
      .getByRole('img', { name: 'Trace chart' })
      .evaluate((chart) => Number(chart.dataset.last) - Number(chart.dataset.first) + 1);
    const whole = await measure(`trace zoomed out (${span} scans in view)`, 40);
    await page.screenshot({ path: '/tmp/rungwerk-trace-dense-whole.png' });
    await page.getByRole('button', { name: '■ Stop' }).click();
    console.log(
      `with trace / without (median): following ${(following / baseline).toFixed(2)}, zoomed out ${(whole / baseline).toFixed(2)}`,
    );
  });
});
