import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import type { BenchmarkRequest, RedrawMode, ScanChange } from './harness/harness_api';
import { launchChromium, serveHarness, type HarnessSite } from './harness/harness_server';

// Times one scan notification to the updated drawing in Chromium, for the canvas as shipped and
// for two naive baselines, and prints the figures. It asserts no timing: figures vary by machine.

let site: HarnessSite;
let browser: Browser;
let page: Page;

beforeAll(async () => {
  site = await serveHarness();
  browser = await launchChromium();
  page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
  await page.goto(site.url);
  await page.waitForFunction(() => window.canvasHarness !== undefined);
});

afterAll(async () => {
  await browser?.close();
  await site?.close();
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
