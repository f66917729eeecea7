import { beforeAll, describe, test } from 'vitest';
import type { Page } from 'playwright-core';
import { chromiumSession } from '../testing/chromium';
import { percentile, takeOverIntervalsAndTimeTicks } from '../testing/page_intervals';
import { serveBuiltPage } from '../testing/page_server';

// Figures, not pass or fail: with 1,000 rungs running, the time from a scan's notification to
// the frame drawn again (the diagram, and the data drawer when it is open), style and layout
// included. The run timer is taken over so that each scan is timed on its own.
//   RUNGWERK_BENCH=1 npx vitest run --config vitest.e2e.config.ts src/shell/simulation.bench.e2e.ts

const session = chromiumSession(() => serveBuiltPage('src/shell/harness/frame_harness.html'));
let page: Page;

beforeAll(async () => {
  page = await session.browser.newPage({ viewport: { width: 1200, height: 800 } });
  await takeOverIntervalsAndTimeTicks(page);
  await page.goto(session.site.url);
  await page.waitForSelector('svg text.ladder-rung-number');
});

async function measure(what: string, count: number): Promise<number> {
  const times = (await page.evaluate((n) => window.timeTicks(n), count)).sort((a, b) => a - b);
  const median = percentile(times, 0.5);
  console.log(
    `${what}: notification to drawn frame, median ${median.toFixed(2)} ms, p95 ${percentile(times, 0.95).toFixed(2)} ms (${count} scans)`,
  );
  return median;
}

describe('a scan with the data drawer open', () => {
  test('1,000 rungs, running: drawer closed (baseline) and open', async () => {
    await page.evaluate(() => window.frameHarness.core.engine.loadProgram(window.frameHarness.generatedProgram(1000)));
    // Every second rung's first input set by hand, so that contacts conduct and rows change.
    await page.evaluate(() => {
      for (let n = 0; n < 1000; n += 2) window.frameHarness.core.engine.simulation.toggleInput(`I:${n}/0`);
    });
    await page.getByRole('button', { name: '▶ Start' }).click();
    await page.evaluate(() => window.timeTicks(10));
    const closed = await measure('drawer closed', 200);
    await page.getByRole('button', { name: 'Data' }).click();
    await page.locator('.data-drawer').waitFor();
    const rows = await page
      .locator('.data-drawer-body > div')
      .evaluate((list) => list.getBoundingClientRect().height / 26);
    const state = await page.evaluate(() => {
      const s = window.frameHarness.core.engine.getState();
      return `${s.inputs.size} inputs, ${s.outputs.size} outputs, ${s.timers.size} timers, ${s.counters.size} counters in the tables`;
    });
    console.log(`drawer: ${rows} rows (${state})`);
    await page.evaluate(() => window.timeTicks(10));
    const open = await measure('drawer open', 200);
    console.log(`drawer open / closed (median): ${(open / closed).toFixed(2)}`);
    await page.screenshot({ path: '/tmp/rungwerk-drawer-1000-rungs.png' });
  });
});
