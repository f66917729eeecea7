import { beforeAll, test } from 'vitest';
import { mkdtemp, readFile, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import type { Page } from 'playwright-core';
import { chromiumSession } from '../../testing/chromium';
import { generatedProgram } from '../../testing/generated_program';
import { serveShippedPage } from '../../testing/page_server';

// Figures for PLCopen XML in Chromium through the page as it ships, triggered as the user does
// from the program menu: a 10,000-rung program exported (until the file is written) and opened
// (until the program is shown), each beside the JSON export and open of the same program in the
// same run, and how fast hostile files are refused. Prints figures; build the page first
// (cmake --build build --target page_bundle), then run
//   RUNGWERK_BENCH=1 npm run e2e -- src/shell/plcopen/plcopen_exchange.bench.e2e.ts
// RUNGWERK_BENCH_RUNGS sets another rung count, RUNGWERK_DIST_DIR another build of the page.

const rungCount = Number(process.env.RUNGWERK_BENCH_RUNGS ?? 10_000);
// How long one step may take before the run gives up on it (RUNGWERK_BENCH_LIMIT_MS).
const limit = Number(process.env.RUNGWERK_BENCH_LIMIT_MS ?? 600_000);
const session = chromiumSession(() => serveShippedPage());
let page: Page;
let folder = '';
const button = (text: string) => page.getByRole('button', { name: text, exact: true });

beforeAll(async () => {
  page = await session.browser.newPage({ viewport: { width: 1200, height: 800 }, acceptDownloads: true });
  folder = await mkdtemp(join(tmpdir(), 'rungwerk-plcopen-bench-'));
  await page.goto(session.site.url);
  await page.waitForSelector('svg text.ladder-rung-number');
  await button('📁 Programs').click();
});

/** Starts recording the page's long tasks: the time it cannot answer the user. */
async function watchLongTasks(): Promise<void> {
  await page.evaluate(() => {
    const record = window as unknown as { longestTask: number };
    record.longestTask = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) record.longestTask = Math.max(record.longestTask, entry.duration);
    }).observe({ type: 'longtask' });
  });
}
const longestTask = () => page.evaluate(() => (window as unknown as { longestTask: number }).longestTask);

interface Timed {
  readonly ms: number;
  readonly blocked: number;
}

/** From the click on the menu entry until the downloaded file is complete. */
async function timedExport(label: string): Promise<Timed & { text: string }> {
  await watchLongTasks();
  const started = Date.now();
  const [download] = await Promise.all([
    page.waitForEvent('download', { timeout: limit }),
    button(label).click({ timeout: limit }),
  ]);
  const path = await download.path();
  const ms = Date.now() - started;
  return { ms, blocked: await longestTask(), text: await readFile(path, 'utf8') };
}

/** The program menu's row of the program in the editor. */
const shownProgram = () => document.querySelector('.program-manager .item-name.active')?.textContent ?? '';

/** Writes a file to be chosen: before the clock starts, as a user's file is already on disk. */
async function fileOf(name: string, text: string): Promise<string> {
  const path = join(folder, name);
  await writeFile(path, text);
  return path;
}

/** Chooses a file in "Open File…" and waits until `settled` says it was opened or refused. */
async function choose(path: string, settled: (file: string) => boolean): Promise<void> {
  await page.setInputFiles('.program-manager input[type=file]', path);
  await page.waitForFunction(settled, basename(path), { timeout: limit, polling: 'raf' });
}

const refused = (file: string) => document.querySelector('.open-file-message')?.textContent?.includes(file) ?? false;

/** Opens a file expected to show the generated program: milliseconds until it is shown. */
async function timedOpen(name: string, text: string): Promise<Timed> {
  const other = await fileOf('other.json', JSON.stringify({ name: 'Other', cycleTime: 100, rungs: [] }));
  const path = await fileOf(name, text);
  await choose(other, () =>
    (document.querySelector('.program-manager .item-name.active')?.textContent ?? '').endsWith('Other'),
  );
  await watchLongTasks();
  const started = Date.now();
  await choose(path, (file) => {
    const message = document.querySelector('.open-file-message')?.textContent ?? '';
    const active = document.querySelector('.program-manager .item-name.active')?.textContent ?? '';
    return message.includes(file) || active.endsWith('Generated');
  });
  const ms = Date.now() - started;
  const message = await page.evaluate(() => document.querySelector('.open-file-message')?.textContent);
  if (message) throw new Error(`${name} was not opened: ${message}`);
  const shown = await page.evaluate(shownProgram);
  if (!shown.endsWith('Generated')) throw new Error(`${name} shows ${shown}`);
  return { ms, blocked: await longestTask() };
}

async function timedRefusal(name: string, text: string): Promise<number> {
  const path = await fileOf(name, text);
  const started = Date.now();
  await choose(path, refused);
  return Date.now() - started;
}

test(`PLCopen XML export and open of ${rungCount} rungs, and hostile files`, async () => {
  const big = JSON.stringify(generatedProgram(rungCount));
  const figures: string[] = [`${rungCount} rungs, from the menu to the file written or the program shown:`];
  const report = (line: string) => {
    figures.push(line);
    console.log(line);
  };
  const jsonOpen = await timedOpen('big.json', big);
  report(`JSON open (baseline): ${jsonOpen.ms} ms, blocked ${jsonOpen.blocked.toFixed(0)} ms`);
  const json = await timedExport('Export File');
  report(
    `JSON export (baseline): ${json.ms} ms, blocked ${json.blocked.toFixed(0)} ms, ${(json.text.length / 2 ** 20).toFixed(1)} MiB`,
  );
  const xml = await timedExport('Export PLCopen XML…');
  report(
    `PLCopen export: ${xml.ms} ms (${(xml.ms / json.ms).toFixed(1)}x JSON), blocked ${xml.blocked.toFixed(0)} ms, ` +
      `${(xml.text.length / 2 ** 20).toFixed(1)} MiB`,
  );
  const xmlOpen = await timedOpen('big.xml', xml.text);
  report(
    `PLCopen open: ${xmlOpen.ms} ms (${(xmlOpen.ms / jsonOpen.ms).toFixed(1)}x JSON), blocked ${xmlOpen.blocked.toFixed(0)} ms`,
  );
  const deep = await timedRefusal('deep.xml', '<a>'.repeat(1_000_000));
  const wide = await timedRefusal('wide.xml', `<a b="${'x'.repeat(8 * 1024 * 1024)}"/>`);
  report(`refused 1,000,000-deep nesting: ${deep} ms; 8 MiB attribute: ${wide} ms`);
  console.log(figures.join('\n'));
}, 1_800_000);
