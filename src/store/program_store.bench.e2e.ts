import { beforeAll, test } from 'vitest';
import type { Page } from 'playwright-core';
import type { LadderProgram } from '../core_facade/records';
import { chromiumSession } from '../testing/chromium';
import { generatedProgram } from '../testing/generated_program';
import { serveSourcePage } from '../testing/page_server';

// Figures for the program store in Chromium's IndexedDB with the core's reader: how long a
// save, a list and a load take for many small programs and for one large program. Prints
// figures; run with RUNGWERK_BENCH=1 npm run e2e -- src/store/program_store.bench.e2e.ts

const session = chromiumSession(() => serveSourcePage('src/store/harness/store_harness.html'));
let page: Page;

const programOf = (name: string, rungs: number): LadderProgram => ({ ...generatedProgram(rungs), name });

beforeAll(async () => {
  page = await session.browser.newPage();
  await page.goto(session.site.url);
  await page.waitForFunction(() => window.storeHarness !== undefined);
});

/** Median milliseconds of `runs` runs of an operation in the page. */
async function median(label: string, runs: number, operation: string, argument: LadderProgram | undefined) {
  const times = await page.evaluate(
    async ([name, count, program]) => {
      const { store, holder } = window.storeHarness;
      const spent: number[] = [];
      for (let run = 0; run < count; run += 1) {
        const started = performance.now();
        if (name === 'save') {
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
  console.log(`${label}: median ${times[Math.floor(times.length / 2)]!.toFixed(2)} ms over ${runs} runs`);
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
});
