import { beforeAll, describe, expect, test } from 'vitest';
import type { CDPSession, Page } from 'playwright-core';
import { chromiumSession } from '../testing/chromium';
import { takeOverIntervals } from '../testing/page_intervals';
import { serveBuiltPage } from '../testing/page_server';

// Figures, not pass or fail: the wall time of one scan notification end to end in the page
// (the core's scan, the crossing, the binding's new state record and the frame's redraw), and the
// page's memory over a long run. The run timer's interval is taken over so that scans can be
// driven back to back; each tick is timed until the redraw it caused has run.
//   RUNGWERK_BENCH=1 npx vitest run --config vitest.e2e.config.ts src/shell/app_shell.bench.e2e.ts

declare global {
  interface Window {
    /** Milliseconds for `count` ticks back to back; with `redraw`, each waits for its redraw. */
    driveTicks(count: number, redraw: boolean): Promise<number>;
  }
}

const session = chromiumSession(() => serveBuiltPage('src/shell/harness/frame_harness.html'));
let page: Page;
let cdp: CDPSession;
let loggedErrors = 0;

beforeAll(async () => {
  page = await session.browser.newPage({ viewport: { width: 1200, height: 800 } });
  await takeOverIntervals(page);
  await page.addInitScript(() => {
    window.driveTicks = async (count, redraw) => {
      const started = performance.now();
      for (let i = 0; i < count; i++) {
        window.pageIntervals.fire(1);
        // The frame redraws in the microtask that the binding's new state queued.
        if (redraw) {
          await Promise.resolve();
          await Promise.resolve();
        }
      }
      await Promise.resolve();
      await Promise.resolve();
      return performance.now() - started;
    };
  });
  page.on('console', (message) => {
    if (message.type() === 'error') loggedErrors += 1;
  });
  await page.goto(session.site.url);
  await page.waitForSelector('svg text.ladder-rung-number');
  cdp = await page.context().newCDPSession(page);
});

/** Per-notification figures: without redraws (they coalesce into one), then each with its redraw. */
async function timeNotifications(what: string, count: number): Promise<void> {
  const scan = (await page.evaluate((n) => window.driveTicks(n, false), count)) / count;
  const total = (await page.evaluate((n) => window.driveTicks(n, true), count)) / count;
  console.log(
    `${what}: per notification, core scan + crossing + new state record ${scan.toFixed(3)} ms; ` +
      `end to end with the frame's redraw ${total.toFixed(3)} ms (mean of ${count})`,
  );
}

async function memory(): Promise<string> {
  await cdp.send('HeapProfiler.collectGarbage');
  const heap = await cdp.send('Runtime.getHeapUsage');
  const footprint = await page.evaluate(() => window.frameHarness.core.footprint());
  const nodes = await page.evaluate(() => document.getElementsByTagName('*').length);
  return (
    `JS heap ${(heap.usedSize / 1024).toFixed(0)} KiB, wasm memory ${(footprint.wasmBytes / 1024).toFixed(0)} KiB, ` +
    `records page ${footprint.pageRecords} / core ${footprint.coreRecords}, DOM elements ${nodes}`
  );
}

describe('scan notification in the page', () => {
  test('Branch Demo: time per notification and memory over 10,000 scans', async () => {
    await page.getByRole('button', { name: '▶ Start' }).click();
    await page.evaluate(() => window.driveTicks(100, true));
    console.log(`Branch Demo after 100 scans: ${await memory()}`);
    await timeNotifications('Branch Demo', 1000);
    await page.evaluate(() => window.driveTicks(10_000 - 2100, true));
    console.log(`Branch Demo after 10,000 scans: ${await memory()}`);
    // The figures count only if every tick scanned and drew.
    expect(await page.locator('.footer .cycle').innerText()).toBe('Cycle: 10000');
  });

  test('1,000 rungs: time per notification', async () => {
    await page.evaluate(() => window.frameHarness.core.engine.loadProgram(window.frameHarness.generatedProgram(1000)));
    await page.getByRole('button', { name: '▶ Start' }).click();
    await page.evaluate(() => window.driveTicks(5, true));
    await timeNotifications('1,000 rungs', 50);
    console.log(`1,000 rungs after 105 scans: ${await memory()}; ${loggedErrors} errors logged in all`);
    expect(loggedErrors).toBe(0);
    expect(await page.locator('.footer .cycle').innerText()).toBe('Cycle: 10105');
    await page.screenshot({ path: '/tmp/rungwerk-frame-1000-rungs.png' });
  });
});
