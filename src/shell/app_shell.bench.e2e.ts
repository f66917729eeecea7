import { afterAll, beforeAll, describe, test } from 'vitest';
import type { Browser, CDPSession, Page } from 'playwright-core';
import { launchChromium } from '../diagram/harness/harness_server';
import { frameHarnessPage, servePages, type PageSite } from './page_site';

// Figures, not pass or fail: the wall time of one scan notification end to end in the page
// (the core's scan, the crossing, the binding's new state record and the frame's redraw), and the
// page's memory over a long run. The run timer's interval is taken over so that scans can be
// driven back to back; each tick is timed until the redraw it caused has run.
//   RUNGWERK_BENCH=1 npx vitest run --config vitest.e2e.config.ts src/shell/app_shell.bench.e2e.ts

declare global {
  interface Window {
    driveTicks(count: number): Promise<{ scan: number[]; total: number[] }>;
  }
}

let site: PageSite;
let browser: Browser;
let page: Page;
let cdp: CDPSession;

beforeAll(async () => {
  site = await servePages();
  browser = await launchChromium();
  page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
  await page.addInitScript(() => {
    const ticks = new Map<number, () => void>();
    let next = 1;
    window.setInterval = ((tick: () => void) => {
      ticks.set(next, tick);
      return next++;
    }) as unknown as typeof window.setInterval;
    window.clearInterval = ((id: number) => void ticks.delete(id)) as typeof window.clearInterval;
    window.driveTicks = async (count) => {
      const scan: number[] = [];
      const total: number[] = [];
      for (let i = 0; i < count; i++) {
        const started = performance.now();
        for (const tick of [...ticks.values()]) tick();
        scan.push(performance.now() - started);
        // The frame redraws in the microtask that the binding's new state queued.
        await Promise.resolve();
        await Promise.resolve();
        total.push(performance.now() - started);
      }
      return { scan, total };
    };
  });
  await page.goto(site.url(frameHarnessPage));
  await page.waitForSelector('svg text.ladder-rung-number');
  cdp = await page.context().newCDPSession(page);
});

afterAll(async () => {
  await browser?.close();
  await site?.close();
});

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;
const mean = (values: number[]) => values.reduce((sum, value) => sum + value, 0) / values.length;
const describeTimes = (what: string, times: { scan: number[]; total: number[] }) =>
  console.log(
    `${what}: per notification, core scan + crossing + new state record median ${median(times.scan).toFixed(3)} ms ` +
      `(mean ${mean(times.scan).toFixed(3)}); end to end with the redraw median ${median(times.total).toFixed(3)} ms ` +
      `(mean ${mean(times.total).toFixed(3)}) over ${times.total.length} scans`,
  );

async function memory(): Promise<string> {
  await cdp.send('HeapProfiler.collectGarbage');
  const heap = await cdp.send('Runtime.getHeapUsage');
  const footprint = await page.evaluate(() => window.frameHarness.core.footprint());
  const nodes = await page.evaluate(() => document.getElementsByTagName('*').length);
  return `JS heap ${(heap.usedSize / 1024).toFixed(0)} KiB, wasm memory ${(footprint.wasmBytes / 1024).toFixed(0)} KiB, ` +
    `records page ${footprint.pageRecords} / core ${footprint.coreRecords}, DOM elements ${nodes}`;
}

describe('scan notification in the page', () => {
  test('Branch Demo: time per notification and memory over 10,000 scans', async () => {
    await page.getByRole('button', { name: '▶ Start' }).click();
    await page.evaluate(() => window.driveTicks(100));
    console.log(`Branch Demo after 100 scans: ${await memory()}`);
    describeTimes('Branch Demo', await page.evaluate(() => window.driveTicks(1000)));
    await page.evaluate(() => window.driveTicks(10_000 - 1100));
    console.log(`Branch Demo after 10,000 scans: ${await memory()}`);
    console.log(`cycle shown: ${await page.locator('.footer .cycle').innerText()}`);
  });

  test('1,000 rungs: time per notification', async () => {
    await page.evaluate(() => window.frameHarness.core.engine.loadProgram(window.frameHarness.generatedProgram(1000)));
    await page.getByRole('button', { name: '▶ Start' }).click();
    await page.evaluate(() => window.driveTicks(50));
    describeTimes('1,000 rungs', await page.evaluate(() => window.driveTicks(500)));
    console.log(`1,000 rungs after 550 scans: ${await memory()}`);
    await page.screenshot({ path: '/tmp/rungwerk-frame-1000-rungs.png' });
  });
});
