import { readFileSync } from 'node:fs';
import { beforeAll, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { chromiumSession, launchChromium } from '../testing/chromium';
import { serveBuiltPage } from '../testing/page_server';
import { timeScrollJumps } from '../testing/scroll_jumps';
import type { BenchmarkRequest, RedrawMode, ScanChange } from './harness/canvas_harness_api';

// Times one scan notification to the updated drawing in Chromium, for the canvas as shipped and
// for two naive baselines, and a scroll through a large program to its drawn view with the memory
// the page then holds, and prints the figures. It asserts no timing: figures vary by machine.

const session = chromiumSession(() => serveBuiltPage('src/diagram/harness/canvas_harness.html'));
let page: Page;

beforeAll(async () => {
  page = await session.browser.newPage({ viewport: { width: 1200, height: 800 } });
  await page.goto(session.site.url);
  await page.waitForFunction(() => window.canvasHarness !== undefined);
});

function summary(samples: readonly number[]): { median: number; p95: number; trimmedMean: number } {
  // The first tenth warms up the JIT and is left out.
  const sorted = [...samples.slice(Math.ceil(samples.length / 10))].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]!;
  // The mean of all but the slowest 5%, which are stalls of a busy machine rather than redraws.
  const kept = sorted.slice(0, Math.max(1, Math.floor(sorted.length * 0.95)));
  return { median: at(0.5), p95: at(0.95), trimmedMean: kept.reduce((s, v) => s + v, 0) / kept.length };
}

const cases: ReadonlyArray<readonly [RedrawMode, ScanChange]> = [
  ['canvas', 'nothing'],
  ['canvas', 'two-rungs'],
  ['canvas', 'run-flag'],
  ['whole-memo', 'nothing'],
  ['whole-memo', 'two-rungs'],
  ['full-redraw', 'two-rungs'],
  ['remount', 'two-rungs'],
];

test('redraw time per scan notification', async () => {
  const rows: string[] = [];
  for (const program of ['demo', 100, 1000] as const) {
    for (const [mode, change] of cases) {
      // The naive baselines at 1,000 rungs take long per update; fewer samples say enough.
      const updates = mode === 'canvas' || mode === 'whole-memo' ? 330 : program === 1000 ? 22 : 110;
      const request: BenchmarkRequest = { program, mode, change, updates };
      const result = await page.evaluate((r) => window.canvasHarness.benchmark(r), request);
      expect(result.dom).toHaveLength(updates);
      const dom = summary(result.dom);
      const styled = summary(result.styled);
      const row = [
        String(program).padEnd(5),
        mode.padEnd(11),
        change.padEnd(9),
        dom.median.toFixed(3).padStart(8),
        dom.p95.toFixed(3).padStart(8),
        styled.median.toFixed(3).padStart(8),
        styled.p95.toFixed(3).padStart(8),
        dom.trimmedMean.toFixed(3).padStart(8),
      ].join('  ');
      rows.push(row);
      // Printed as it comes too, so a long run shows progress.
      console.log(row);
    }
  }
  console.log(
    [
      'ms per scan (median and 95th percentile; "dom": state to updated DOM, "+layout": with style and layout)',
      'The page clock ticks in 0.1 ms; "dom mean" (slowest 5% left out) resolves faster updates than the median.',
      'rungs  mode         change     dom med   dom p95   +lay med  +lay p95  dom mean',
      ...rows,
    ].join('\n'),
  );
}, 1_800_000);

/** Resident memory of the browser's renderer processes, in MiB: the largest is the page's. */
async function rendererMiB(of: Browser): Promise<number> {
  const session = await of.newBrowserCDPSession();
  const { processInfo } = (await session.send('SystemInfo.getProcessInfo')) as {
    processInfo: Array<{ type: string; id: number }>;
  };
  let largest = 0;
  for (const { type, id } of processInfo) {
    if (type !== 'renderer') continue;
    const status = readFileSync(`/proc/${id}/status`, 'utf8');
    largest = Math.max(largest, Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0) / 1024);
  }
  return largest;
}

test('large programs with the panel open: time from a scroll to the drawn view, and memory', async () => {
  const rows: string[] = [];
  for (const rungs of [1000, 10_000]) {
    for (const mode of ['canvas', 'whole-memo'] as const) {
      // A browser of its own, so that its renderer holds this drawing alone.
      const alone = await launchChromium();
      const view = await alone.newPage({ viewport: { width: 1200, height: 800 } });
      await view.goto(session.site.url);
      await view.waitForFunction(() => window.canvasHarness !== undefined);
      await view.evaluate(
        ([n, m]) => {
          window.canvasHarness.setMode(m);
          window.canvasHarness.load(n);
          window.canvasHarness.setPanel(true);
        },
        [rungs, mode] as const,
      );
      const jumps = await timeScrollJumps(view, '.canvas-container', 'svg', 40);
      // The window follows the view: the rungs drawn are around it, and some are in it.
      const drawnRungs = await view.$$eval('text.ladder-rung-number', (numbers) => numbers.length);
      expect(drawnRungs).toBeGreaterThan(0);
      const cdp = await view.context().newCDPSession(view);
      await cdp.send('HeapProfiler.collectGarbage');
      const heap = await cdp.send('Runtime.getHeapUsage');
      const nodes = await view.evaluate(() => document.getElementsByTagName('*').length);
      const rss = await rendererMiB(alone);
      const kept = jumps.slice(5);
      const median = (pick: (s: (typeof jumps)[number]) => number) => {
        const sorted = kept.map(pick).sort((a, b) => a - b);
        return sorted[Math.floor(sorted.length / 2)]!;
      };
      const row = [
        String(rungs).padEnd(6),
        mode.padEnd(11),
        median((s) => s.drawn - s.event)
          .toFixed(1)
          .padStart(8),
        median((s) => s.drawn)
          .toFixed(1)
          .padStart(8),
        median((s) => s.frame)
          .toFixed(1)
          .padStart(8),
        String(drawnRungs).padStart(7),
        String(nodes).padStart(8),
        (heap.usedSize / 2 ** 20).toFixed(1).padStart(8),
        rss.toFixed(0).padStart(8),
      ].join('  ');
      rows.push(row);
      console.log(row);
      await alone.close();
    }
  }
  console.log(
    [
      'A scroll to another place in the drawing, 1200x800 with the properties panel open (median of 35 jumps, ms):',
      '"work": from the scroll event to the drawn and laid-out view; "to drawn": from setting the scroll',
      'position (the event waits for the next frame); "to frame": until the frame after the one drawn.',
      '"whole-memo" draws every rung, the baseline. Memory after garbage collection; "renderer" is resident.',
      'rungs   mode            work  to drawn  to frame  rungs drawn  elements  JS MiB  renderer MiB',
      ...rows,
    ].join('\n'),
  );
}, 1_800_000);
