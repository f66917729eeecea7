import { beforeAll, test } from 'vitest';
import { mkdtemp, readFile, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { chromiumSession } from '../../testing/chromium';
import { generatedProgram } from '../../testing/generated_program';
import { serveSourcePage } from '../../testing/page_server';

// Figures for PLCopen XML in Chromium through the program manager: a 10,000-rung program exported
// and opened, each beside the JSON export and open of the same program in the same run, and how
// fast hostile files are refused. Prints figures; run with
//   RUNGWERK_BENCH=1 npm run e2e -- src/shell/plcopen/plcopen_exchange.bench.e2e.ts

const session = chromiumSession(() => serveSourcePage('src/shell/harness/program_manager_harness.html'));
let page: Page;
let folder = '';
const button = (text: string) => page.getByRole('button', { name: text, exact: true });

beforeAll(async () => {
  page = await session.browser.newPage({ viewport: { width: 1200, height: 800 }, acceptDownloads: true });
  folder = await mkdtemp(join(tmpdir(), 'rungwerk-plcopen-bench-'));
  await page.goto(`${session.site.url}?db=plcopen-bench`);
  await page.waitForFunction(() => window.managerHarness !== undefined);
  await page.evaluate((program) => window.managerHarness.load(program), generatedProgram(10_000));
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

async function timedExport(label: string): Promise<{ ms: number; blocked: number; text: string }> {
  await watchLongTasks();
  const started = Date.now();
  const [download] = await Promise.all([
    page.waitForEvent('download', { timeout: 600_000 }),
    button(label).click({ timeout: 600_000 }),
  ]);
  const ms = Date.now() - started;
  return { ms, blocked: await longestTask(), text: await readFile(await download.path(), 'utf8') };
}

/** Opens a file through the chooser; milliseconds until `done` holds in the page, and its longest task. */
async function timedOpen(
  name: string,
  text: string,
  done: (file: string) => boolean,
): Promise<{ ms: number; blocked: number }> {
  const path = join(folder, name);
  await writeFile(path, text);
  await page.evaluate(() => window.managerHarness.load({ name: 'Other', cycleTime: 100, rungs: [] }));
  await watchLongTasks();
  const started = Date.now();
  await page.setInputFiles('.program-manager input[type=file]', path);
  await page.waitForFunction(done, name, { timeout: 600_000, polling: 'raf' });
  const ms = Date.now() - started;
  return { ms, blocked: await longestTask() };
}

test('PLCopen XML export and open of 10,000 rungs, and hostile files', async () => {
  const json = await timedExport('Export File');
  const xml = await timedExport('Export PLCopen XML…');
  const loaded = () => window.managerHarness.program()?.rungs.length === 10_000;
  const jsonOpen = await timedOpen('big.json', json.text, loaded);
  const xmlOpen = await timedOpen('big.xml', xml.text, loaded);
  const refused = (file: string) => document.querySelector('.open-file-message')?.textContent?.includes(file) ?? false;
  const deep = await timedOpen('deep.xml', '<a>'.repeat(1_000_000), refused);
  const wide = await timedOpen('wide.xml', `<a b="${'x'.repeat(8 * 1024 * 1024)}"/>`, refused);
  console.log(
    [
      'to the file (or the program shown), and the longest time the page could not answer:',
      `JSON export (baseline): ${json.ms} ms, blocked ${json.blocked.toFixed(0)} ms, ${(json.text.length / 2 ** 20).toFixed(1)} MiB`,
      `PLCopen export: ${xml.ms} ms (${(xml.ms / json.ms).toFixed(1)}x), blocked ${xml.blocked.toFixed(0)} ms, ${(xml.text.length / 2 ** 20).toFixed(1)} MiB`,
      `JSON open (baseline): ${jsonOpen.ms} ms, blocked ${jsonOpen.blocked.toFixed(0)} ms`,
      `PLCopen open: ${xmlOpen.ms} ms (${(xmlOpen.ms / jsonOpen.ms).toFixed(1)}x), blocked ${xmlOpen.blocked.toFixed(0)} ms`,
      `refused 1,000,000-deep nesting: ${deep.ms} ms; 8 MiB attribute: ${wide.ms} ms`,
    ].join('\n'),
  );
}, 1_800_000);
