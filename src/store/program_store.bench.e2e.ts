import { afterAll, beforeAll, test } from 'vitest';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import type { LadderProgram } from '../core_facade/records';
import { chromiumSession } from '../testing/chromium';
import { generatedProgram } from '../testing/generated_program';
import { serveShippedPage, serveSourcePage, type PageSite } from '../testing/page_server';

// Figures for the program store in Chromium's IndexedDB with the core's reader: how long a
// save, a list and a load take for many small programs, for one large program, and a list with
// several large programs stored (against the same list of small ones). Then the list as the user
// meets it in the page as it ships, with several large programs stored and a small one loaded:
// a rename of the small one until its row shows the new name, an Open File… of one more large
// program until its row is the active one, and the delete of that one until its row is gone;
// each ends with the list fetched again. The page that RUNGWERK_BASELINE_DIST_DIR names (another
// build, say of the main branch) takes the same steps in alternate rounds. Prints figures; build
// the page first, then
//   RUNGWERK_BENCH=1 RUNGWERK_DIST_DIR=$PWD/build/dist npx vitest run --config vitest.e2e.config.ts \
//     src/store/program_store.bench.e2e.ts
// RUNGWERK_BENCH_RUNGS sets the size of the large programs, RUNGWERK_BENCH_STORED how many are
// stored, RUNGWERK_BENCH_ROUNDS the rounds of each page.

const rungCount = Number(process.env.RUNGWERK_BENCH_RUNGS ?? 10_000);
const storedCount = Math.max(1, Number(process.env.RUNGWERK_BENCH_STORED ?? 3));
const rounds = Math.max(1, Number(process.env.RUNGWERK_BENCH_ROUNDS ?? 5));
const baselineDist = process.env.RUNGWERK_BASELINE_DIST_DIR;
const limit = 600_000;

const session = chromiumSession(() => serveSourcePage('src/store/harness/store_harness.html'));
let page: Page;

const programOf = (name: string, rungs: number): LadderProgram => ({ ...generatedProgram(rungs), name });

beforeAll(async () => {
  page = await session.browser.newPage();
  await page.goto(session.site.url);
  await page.waitForFunction(() => window.storeHarness !== undefined);
});

/** Median milliseconds of `runs` runs of an operation in the page. */
async function median(
  label: string,
  runs: number,
  operation: string,
  argument: LadderProgram | undefined,
): Promise<number> {
  const times = await page.evaluate(
    async ([name, count, program]) => {
      const spent: number[] = [];
      for (let run = 0; run < count; run += 1) {
        if (name === 'save as new') {
          // A store with nothing current, its database already open.
          window.storeHarness.start('bench-save-new');
          await window.storeHarness.store.listPrograms();
        }
        const { store, holder } = window.storeHarness;
        const started = performance.now();
        if (name === 'save' || name === 'save as new') {
          holder.loadProgram(program!);
          await store.saveCurrentProgram();
        } else if (name === 'list') {
          await store.listPrograms();
        } else {
          await store.loadProgramById(store.currentProgramId()!);
        }
        spent.push(performance.now() - started);
      }
      return spent.sort((a, b) => a - b);
    },
    [operation, runs, argument] as const,
  );
  const middle = times[Math.floor(times.length / 2)]!;
  console.log(`${label}: median ${middle.toFixed(2)} ms over ${runs} runs`);
  return middle;
}

/** Stores each program as a new entry, each by a fresh store on the database, as after a restart. */
async function storeEach(database: string, programs: readonly LadderProgram[]): Promise<void> {
  for (const program of programs) {
    await page.evaluate(
      async ([name, stored]) => {
        window.storeHarness.start(name);
        window.storeHarness.holder.loadProgram(stored);
        await window.storeHarness.store.saveCurrentProgram();
      },
      [database, program] as const,
    );
  }
}

test('figures', async () => {
  await page.evaluate(() => window.storeHarness.start('bench-small'));
  const small = programOf('Small', 5);
  // 100 stored programs of five rungs each: every save after the first updates the same entry,
  // so restart the store to make each a new one.
  await page.evaluate(async (program) => {
    for (let index = 0; index < 100; index += 1) {
      window.storeHarness.start('bench-small');
      window.storeHarness.holder.loadProgram({ ...program, name: `Small ${index}` });
      await window.storeHarness.store.saveCurrentProgram();
    }
  }, small);
  await median('save a 5-rung program (update)', 20, 'save', small);
  await median('list 100 stored 5-rung programs', 20, 'list', undefined);
  await median('load a 5-rung program', 20, 'load', undefined);

  await page.evaluate(() => window.storeHarness.start('bench-large'));
  const large = programOf('Large', 1000);
  await median('save a 1,000-rung program', 10, 'save', large);
  await median('list one stored 1,000-rung program', 10, 'list', undefined);
  await median('load a 1,000-rung program', 10, 'load', undefined);

  // The list against the same list with small programs: it should not grow with their size.
  const names = Array.from({ length: storedCount }, (_, index) => `Stored ${index + 1}`);
  await storeEach(
    'bench-few-small',
    names.map((name) => programOf(name, 5)),
  );
  const fewSmall = await median(`list ${storedCount} stored 5-rung programs`, 20, 'list', undefined);
  const big = generatedProgram(rungCount);
  await storeEach(
    'bench-few-large',
    names.map((name) => ({ ...big, name })),
  );
  const fewLarge = await median(`list ${storedCount} stored ${rungCount}-rung programs`, 20, 'list', undefined);
  const loadLarge = await median(`load a ${rungCount}-rung program`, 3, 'load', undefined);
  console.log(
    `list of ${storedCount} ${rungCount}-rung programs: ${(fewLarge / fewSmall).toFixed(2)}x the list of ` +
      `${storedCount} 5-rung programs, ${(fewLarge / loadLarge).toFixed(4)}x the load of one`,
  );
  // A save into the entry against a save as a new entry: the update should not read the stored
  // document back.
  const update = await median(`save a ${rungCount}-rung program (update)`, 5, 'save', big);
  const asNew = await median(`save a ${rungCount}-rung program (new entry)`, 5, 'save as new', big);
  console.log(
    `save of a ${rungCount}-rung program into its entry: ${(update / asNew).toFixed(2)}x a save as a new entry`,
  );
}, 1_800_000);

/** Whether the program menu's active row names exactly `name`. */
const activeRowIs = (name: string) =>
  document.querySelector('.program-manager .item-name.active')?.textContent === name;
/** Whether no row of the program menu names `name`. */
const noRowIs = (name: string) =>
  [...document.querySelectorAll('.program-manager .item-name')].every((row) => row.textContent !== name);

/** Milliseconds that each step of the page took, one figure a round. */
interface ListFigures {
  /** A rename of the small program, until its row shows the new name. */
  readonly rename: number[];
  /** Open File… of one more large program, until its row is the active one. */
  readonly open: number[];
  /** Deleting that program again (accepted at the question), until its row is gone. */
  readonly remove: number[];
}

interface ListSite {
  readonly label: string;
  readonly site: PageSite;
  readonly figures: ListFigures;
  page?: Page;
}

const sites: ListSite[] = [];
let folder = '';

afterAll(async () => {
  for (const { site } of sites) await site.close();
  if (folder) await rm(folder, { recursive: true, force: true });
});

test(`the page's list with ${storedCount} stored ${rungCount}-rung programs: rename, open and delete`, async () => {
  const site = (label: string, served: PageSite): ListSite => ({
    label,
    site: served,
    figures: { rename: [], open: [], remove: [] },
  });
  sites.push(site('this page', await serveShippedPage()));
  if (baselineDist) sites.push(site('baseline page', await serveShippedPage(baselineDist)));
  folder = await mkdtemp(join(tmpdir(), 'rungwerk-list-bench-'));
  const big = generatedProgram(rungCount);
  const bigPath = (name: string) => join(folder, `${name}.json`);
  const bigNames = Array.from({ length: storedCount + 1 }, (_, index) => `Big ${index + 1}`);
  for (const name of bigNames) await writeFile(bigPath(name), JSON.stringify({ ...big, name }));
  const smallPath = join(folder, 'small.json');
  await writeFile(smallPath, JSON.stringify({ name: 'Small', cycleTime: 100, rungs: [] }));
  const extra = bigNames.at(-1)!;

  const waitFor = (shown: Page, check: (name: string) => boolean, name: string) =>
    shown.waitForFunction(check, name, { timeout: limit, polling: 'raf' });
  const open = async (shown: Page, path: string, name: string) => {
    const started = Date.now();
    await shown.setInputFiles('.program-manager input[type=file]', path);
    await waitFor(shown, activeRowIs, name);
    return Date.now() - started;
  };

  // Each page in its own context (its own database): the large programs through Open File…, as
  // the user stores them, then a small one, which is loaded at the start of every round.
  for (const entry of sites) {
    const context = await session.browser.newContext({ viewport: { width: 1200, height: 800 } });
    const shown = await context.newPage();
    shown.on('dialog', (dialog) => void dialog.accept());
    entry.page = shown;
    await shown.goto(entry.site.url);
    await shown.waitForSelector('svg text.ladder-rung-number');
    await shown.getByRole('button', { name: '📁 Programs', exact: true }).click();
    for (const name of bigNames.slice(0, storedCount)) await open(shown, bigPath(name), name);
    await open(shown, smallPath, 'Small');
  }

  const round = async ({ page: shown }: ListSite, index: number, figures: ListFigures | undefined) => {
    const small = `Small ${index}`;
    await shown!.locator('.program-manager button[title="Rename"]').click();
    await shown!.waitForFunction(() => document.activeElement?.matches('.rename-dialog input') === true);
    await shown!.fill('.rename-dialog input', small);
    let started = Date.now();
    await shown!.keyboard.press('Enter');
    await waitFor(shown!, activeRowIs, small);
    figures?.rename.push(Date.now() - started);

    const opened = await open(shown!, bigPath(extra), extra);
    figures?.open.push(opened);

    started = Date.now();
    await shown!.locator('.program-manager button[title="Delete"]').click();
    await waitFor(shown!, noRowIs, extra);
    figures?.remove.push(Date.now() - started);

    await shown!.locator('.program-manager .item-name', { hasText: small }).click();
    await waitFor(shown!, activeRowIs, small);
  };
  // One warm-up round of each page, then the pages in turn, so that the load of the machine
  // falls on both alike.
  for (const entry of sites) await round(entry, 0, undefined);
  for (let index = 1; index <= rounds; index += 1) {
    for (const entry of sites) await round(entry, index, entry.figures);
  }

  const middle = (values: readonly number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;
  const steps = [
    ['rename of the small program', 'rename'],
    [`Open File… of one more`, 'open'],
    ['delete of that one', 'remove'],
  ] as const;
  const lines = [`${storedCount} stored programs of ${rungCount} rungs and a small one; median of ${rounds} rounds:`];
  for (const { label, figures } of sites) {
    const parts = steps.map(([text, key]) => `${text} ${middle(figures[key])} ms (${figures[key].join(', ')})`);
    lines.push(`${label}: ${parts.join('; ')}`);
  }
  const [own, baseline] = sites;
  if (baseline) {
    const ratios = steps.map(
      ([text, key]) => `${text} ${(middle(own!.figures[key]) / middle(baseline.figures[key])).toFixed(3)}x`,
    );
    lines.push(`this page against the baseline page: ${ratios.join('; ')}`);
  }
  console.log(lines.join('\n'));
  for (const { page: shown } of sites) await shown?.context().close();
}, 3_600_000);
