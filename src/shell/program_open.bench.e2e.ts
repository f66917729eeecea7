import { afterAll, beforeAll, test } from 'vitest';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { launchChromium } from '../testing/chromium';
import { generatedProgram } from '../testing/generated_program';
import { serveShippedPage, type PageSite } from '../testing/page_server';

// Figures for opening a large program in Chromium through the page as it ships, as the user does
// it from the program menu: a 10,000-rung JSON file chosen in "Open File…" until the program's
// row is the active one and its first rung is drawn, and the same program loaded again from its
// row in the list. Every round starts a fresh browser context, so the program store starts
// empty. Baselines in the same run: the page's own JSON.parse of the same document, and, where
// RUNGWERK_BASELINE_DIST_DIR names another build of the page (say, of the main branch), the same
// steps on that page in alternate rounds. Prints figures; build the page first, then run
//   RUNGWERK_BENCH=1 RUNGWERK_DIST_DIR=$PWD/build/dist npx vitest run --config vitest.e2e.config.ts \
//     src/shell/program_open.bench.e2e.ts
// RUNGWERK_BENCH_RUNGS sets another rung count, RUNGWERK_BENCH_ROUNDS the rounds of each page.

const rungCount = Number(process.env.RUNGWERK_BENCH_RUNGS ?? 10_000);
const rounds = Math.max(1, Number(process.env.RUNGWERK_BENCH_ROUNDS ?? 3));
const baselineDist = process.env.RUNGWERK_BASELINE_DIST_DIR;
const limit = 600_000;

let browser: Browser;
let folder = '';
const sites: { label: string; site: PageSite }[] = [];

beforeAll(async () => {
  sites.push({ label: 'this page', site: await serveShippedPage() });
  if (baselineDist) sites.push({ label: 'baseline page', site: await serveShippedPage(baselineDist) });
  browser = await launchChromium();
  folder = await mkdtemp(join(tmpdir(), 'rungwerk-open-bench-'));
});

afterAll(async () => {
  await browser?.close();
  for (const { site } of sites) await site.close();
  if (folder) await rm(folder, { recursive: true, force: true });
});

/** Whether the program menu's active row names `name` and the diagram shows rungs (or none). */
function shows([name, drawn]: readonly [string, boolean]): boolean {
  const active = document.querySelector('.program-manager .item-name.active')?.textContent ?? '';
  return active.startsWith(name) && (document.querySelector('svg text.ladder-rung-number') !== null) === drawn;
}

/** Starts recording the page's long tasks: the time it cannot answer the user. */
function watchLongTasks(): void {
  const record = window as unknown as { longestTask: number };
  record.longestTask = 0;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) record.longestTask = Math.max(record.longestTask, entry.duration);
  }).observe({ type: 'longtask' });
}
const longestTask = (page: Page) => page.evaluate(() => (window as unknown as { longestTask: number }).longestTask);

interface Round {
  /** Open File… of the document until it is shown. */
  readonly open: number;
  readonly openBlocked: number;
  /** Its row in the program list, clicked, until it is shown. */
  readonly load: number;
  readonly loadBlocked: number;
  /** The page's JSON.parse of the same document. */
  readonly parse: number;
}

async function round(site: PageSite, bigPath: string, otherPath: string, text: string): Promise<Round> {
  const context = await browser.newContext({ viewport: { width: 1200, height: 800 } });
  try {
    const page = await context.newPage();
    await page.goto(site.url);
    await page.waitForSelector('svg text.ladder-rung-number');
    await page.getByRole('button', { name: '📁 Programs', exact: true }).click();
    const wait = (name: string, drawn: boolean) =>
      page.waitForFunction(shows, [name, drawn] as const, { timeout: limit, polling: 'raf' });
    const choose = (path: string) => page.setInputFiles('.program-manager input[type=file]', path);
    const row = (name: string) => page.locator('.program-manager .item-name', { hasText: name }).first();

    await choose(otherPath);
    await wait('Other', false);
    await page.evaluate(watchLongTasks);
    let started = Date.now();
    await choose(bigPath);
    await wait('Generated', true);
    const open = Date.now() - started;
    const openBlocked = await longestTask(page);

    await row('Other').click();
    await wait('Other', false);
    await page.evaluate(watchLongTasks);
    started = Date.now();
    await row('Generated').click();
    await wait('Generated', true);
    const load = Date.now() - started;
    const loadBlocked = await longestTask(page);

    const parse = await page.evaluate((document) => {
      const before = performance.now();
      JSON.parse(document);
      return performance.now() - before;
    }, text);
    return { open, openBlocked, load, loadBlocked, parse };
  } finally {
    await context.close();
  }
}

const median = (values: readonly number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;

test(`opening a program of ${rungCount} rungs: from a file and from the program list`, async () => {
  const text = JSON.stringify(generatedProgram(rungCount));
  const bigPath = join(folder, 'generated.json');
  const otherPath = join(folder, 'other.json');
  await writeFile(bigPath, text);
  await writeFile(otherPath, JSON.stringify({ name: 'Other', cycleTime: 100, rungs: [] }));
  const results = new Map<string, Round[]>(sites.map(({ label }) => [label, []]));
  // One warm-up round of each page, then the pages in turn, so that the load of the machine
  // falls on both alike.
  for (const { site } of sites) await round(site, bigPath, otherPath, text);
  for (let index = 0; index < rounds; index += 1) {
    for (const { label, site } of sites) results.get(label)!.push(await round(site, bigPath, otherPath, text));
  }
  const lines = [`${rungCount} rungs (${(text.length / 2 ** 20).toFixed(1)} MiB), median of ${rounds} rounds:`];
  const figures = new Map<string, { open: number; load: number }>();
  for (const [label, taken] of results) {
    const parse = median(taken.map((r) => r.parse));
    const open = median(taken.map((r) => r.open));
    const load = median(taken.map((r) => r.load));
    figures.set(label, { open, load });
    lines.push(
      `${label}: Open File ${open} ms (${(open / parse).toFixed(1)}x its JSON.parse of ${parse.toFixed(0)} ms), ` +
        `blocked ${median(taken.map((r) => r.openBlocked)).toFixed(0)} ms; from the list ${load} ms ` +
        `(${(load / parse).toFixed(1)}x), blocked ${median(taken.map((r) => r.loadBlocked)).toFixed(0)} ms`,
    );
  }
  const baseline = figures.get('baseline page');
  const own = figures.get('this page')!;
  if (baseline) {
    lines.push(
      `this page against the baseline page: Open File ${(own.open / baseline.open).toFixed(2)}x, ` +
        `from the list ${(own.load / baseline.load).toFixed(2)}x`,
    );
  }
  console.log(lines.join('\n'));
}, 3_600_000);
