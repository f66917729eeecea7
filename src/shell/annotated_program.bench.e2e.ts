import { beforeAll, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { chromiumSession } from '../testing/chromium';
import { serveBuiltPage } from '../testing/page_server';
import { timeScrollJumps } from '../testing/scroll_jumps';

// Figures, not pass or fail: what annotations cost in the whole page on 10,000 rungs. The same
// generated program is loaded bare and annotated (a comment on every rung, a name and a
// description for every address) in turn, round after round so that a busy machine slows both
// alike, and each is timed from a scroll to the drawn view and from an edit to the drawn view,
// with nothing selected and with the edited instruction selected (its panel open). Then, on the
// annotated program, find from a typed query to its count, and the symbol table opened, scrolled,
// filtered and edited under, each with the longest task (over 50 ms, the page's long frames).
//   RUNGWERK_BENCH=1 npx vitest run --config vitest.e2e.config.ts src/shell/annotated_program.bench.e2e.ts

type Kind = 'bare' | 'annotated';

interface EditSample {
  /** The command: the core's edit, its publication read by the page and the state handed on. */
  readonly command: number;
  /** Until the page has rendered the new program and laid it out. */
  readonly drawn: number;
}

const session = chromiumSession(() => serveBuiltPage('src/shell/harness/frame_harness.html'));
let page: Page;
const pageErrors: string[] = [];

beforeAll(async () => {
  page = await session.browser.newPage({ viewport: { width: 1200, height: 800 } });
  page.on('pageerror', (error) => pageErrors.push(error.message));
  await page.goto(session.site.url);
  await page.waitForSelector('svg text.ladder-rung-number');
});

const rungCount = 10_000;

async function load(kind: Kind): Promise<void> {
  await page.keyboard.press('Escape');
  await page.evaluate(
    ([k, n]) => {
      const made = k === 'bare' ? window.frameHarness.generatedProgram(n) : window.frameHarness.annotatedProgram(n);
      window.frameHarness.core.engine.loadProgram(made);
      document.querySelector('.canvas-container')!.scrollTop = 0;
    },
    [kind, rungCount] as const,
  );
  // The program drawn: its comments shown or none, and its names above the symbols or none.
  await page.waitForFunction(
    (annotated) =>
      (document.querySelector('svg .rung-comment-band') !== null) === annotated &&
      (document.querySelector('svg text.element-symbol-name') !== null) === annotated &&
      document.querySelector('svg text.ladder-rung-number')?.textContent === '1',
    kind === 'annotated',
  );
}

/**
 * Edits the first contact of rungs in view (NO and NC in turn), each after a frame, timing the
 * command and the drawn view. With `selected`, the instruction edited is the one selected.
 */
function timeEdits(count: number, selected: { rungIdx: number } | undefined): Promise<EditSample[]> {
  return page.evaluate(
    async ([edits, selectedRung]) => {
      const engine = window.frameHarness.core.engine;
      const area = document.querySelector('.canvas-container')!;
      const frame = () => new Promise((done) => requestAnimationFrame(done));
      // A task after the command: the page's render, queued as microtasks, has run by then.
      const task = () =>
        new Promise((done) => {
          const channel = new MessageChannel();
          channel.port1.onmessage = done;
          channel.port2.postMessage(0);
        });
      const view = area.getBoundingClientRect();
      const inView = [...area.querySelectorAll('svg text.ladder-rung-number')]
        .filter((number) => {
          const box = number.getBoundingClientRect();
          return box.top >= view.top && box.bottom <= view.bottom;
        })
        .map((number) => Number(number.textContent) - 1)
        // Every fourth rung starts with a branch; the others with a contact.
        .filter((rungIdx) => rungIdx % 4 !== 3);
      const samples: Array<{ command: number; drawn: number }> = [];
      for (let n = 0; n < edits; n++) {
        await frame();
        const rungIdx = selectedRung ?? inView[n % inView.length]!;
        const element = engine.getProgram()!.rungs[rungIdx]!.series[0]! as { contactType: string };
        const flipped = { ...element, contactType: element.contactType === 'NO' ? 'NC' : 'NO' };
        const start = performance.now();
        engine.commands.updateElement({ rungIdx, elIdx: 0, element: element as never }, flipped as never);
        const command = performance.now() - start;
        await task();
        void document.body.getBoundingClientRect();
        void area.querySelector('svg')!.getBoundingClientRect();
        samples.push({ command, drawn: performance.now() - start });
      }
      return samples;
    },
    [count, selected?.rungIdx] as const,
  );
}

/** Selects the first contact of a rung in view by a click on its plate; gives the rung. */
async function selectContactInView(): Promise<{ rungIdx: number }> {
  const found = await page.evaluate(() => {
    const area = document.querySelector('.canvas-container')!;
    const view = area.getBoundingClientRect();
    for (const plate of area.querySelectorAll('g.element-plate')) {
      const texts = [...plate.querySelectorAll('text')].map((text) => text.textContent ?? '');
      const address = texts.find((text) => /^I:\d+\/0$/.test(text));
      const rungIdx = address === undefined ? -1 : Number(/^I:(\d+)/.exec(address)![1]);
      if (rungIdx < 0 || rungIdx % 4 === 3) continue;
      const box = plate.querySelector('rect.element-bg')!.getBoundingClientRect();
      if (box.top < view.top || box.bottom > view.bottom) continue;
      return { rungIdx, x: box.x + box.width / 2, y: box.y + box.height / 2 };
    }
    return undefined;
  });
  if (found === undefined) throw new Error('no contact in view');
  await page.mouse.click(found.x, found.y);
  await page.waitForSelector('.config-panel input[name="address"]');
  return { rungIdx: found.rungIdx };
}

const median = (samples: readonly number[]) => [...samples].sort((a, b) => a - b)[Math.floor(samples.length / 2)]!;
const ratio = (of: readonly number[], to: readonly number[]) => (median(of) / median(to)).toFixed(2);

test('10,000 rungs annotated against bare: scroll to drawn, edit to drawn', async () => {
  const figures = {
    scroll: { bare: [] as number[], annotated: [] as number[] },
    edit: { bare: [] as number[], annotated: [] as number[] },
    editCommand: { bare: [] as number[], annotated: [] as number[] },
    editSelected: { bare: [] as number[], annotated: [] as number[] },
  };
  const rounds = 6;
  for (let round = 0; round < rounds; round++) {
    const order: Kind[] = round % 2 === 0 ? ['bare', 'annotated'] : ['annotated', 'bare'];
    for (const kind of order) {
      await load(kind);
      // The first jumps and edits warm up the JIT and are left out.
      const jumps = await timeScrollJumps(page, '.canvas-container', 'svg', 14);
      figures.scroll[kind].push(...jumps.slice(2).map((jump) => jump.drawn - jump.event));
      const edits = await timeEdits(12, undefined);
      figures.edit[kind].push(...edits.slice(2).map((edit) => edit.drawn));
      figures.editCommand[kind].push(...edits.slice(2).map((edit) => edit.command));
      const selected = await selectContactInView();
      const selectedEdits = await timeEdits(12, selected);
      figures.editSelected[kind].push(...selectedEdits.slice(2).map((edit) => edit.drawn));
    }
  }
  const row = (what: string, pair: { bare: number[]; annotated: number[] }) =>
    `${what.padEnd(34)}${median(pair.bare).toFixed(1).padStart(8)}${median(pair.annotated).toFixed(1).padStart(11)}` +
    `${ratio(pair.annotated, pair.bare).padStart(8)}`;
  console.log(
    [
      `10,000 rungs, median ms over ${rounds} rounds of each (bare and annotated in turn):`,
      `${''.padEnd(34)}${'bare'.padStart(8)}${'annotated'.padStart(11)}${'ratio'.padStart(8)}`,
      row('scroll event to drawn view', figures.scroll),
      row('edit to drawn, nothing selected', figures.edit),
      row('  of which the command', figures.editCommand),
      row('edit to drawn, instruction selected', figures.editSelected),
    ].join('\n'),
  );
  expect(pageErrors).toEqual([]);
}, 1_800_000);

/** Starts gathering the page's long tasks (over 50 ms), each as its duration. */
const watchLongTasks = () =>
  page.evaluate(() => {
    const tasks: number[] = [];
    (window as unknown as { longTasks: number[] }).longTasks = tasks;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) tasks.push(entry.duration);
    }).observe({ type: 'longtask' });
  });

/** The longest task since the last call (0 for none over 50 ms), after a frame for the last to be reported. */
const longestTask = () =>
  page.evaluate(async () => {
    await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
    const tasks = (window as unknown as { longTasks: number[] }).longTasks;
    const longest = Math.max(0, ...tasks);
    tasks.length = 0;
    return longest;
  });

test('10,000 rungs annotated: find from a typed query to its count, and the symbol table opened, scrolled, filtered and edited under', async () => {
  await load('annotated');
  await watchLongTasks();
  await longestTask();
  await page.keyboard.press('Control+f');
  await page.waitForSelector('.find-query');
  const findOpened = await longestTask();
  // Each query is typed after an edit (a new program value) or again on the same program value.
  const finds = await page.evaluate(async () => {
    const engine = window.frameHarness.core.engine;
    const input = document.querySelector<HTMLInputElement>('.find-query')!;
    const count = document.querySelector('.find-count')!;
    const frame = () => new Promise((done) => requestAnimationFrame(done));
    const task = () =>
      new Promise((done) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = done;
        channel.port2.postMessage(0);
      });
    const type = async (query: string) => {
      await frame();
      const start = performance.now();
      input.value = query;
      input.dispatchEvent(new Event('input', { bubbles: true }));
      await task();
      const took = performance.now() - start;
      return { took, count: count.textContent ?? '' };
    };
    const queries = ['TAG_4711', 'line does', 'I:4711/0', 'point q:9', 'rung 1234:'];
    // The program was just loaded and the bar just opened: the first query of all.
    await frame();
    const opened = (await type(queries[0]!)).took;
    const afterEdit: number[] = [];
    const again: number[] = [];
    const counts: string[] = [];
    for (let n = 0; n < 20; n++) {
      // No query while the program changes, so that the first query on the new value finds no
      // search texts made yet for it.
      await type('');
      const element = engine.getProgram()!.rungs[0]!.series[0]! as { contactType: string };
      engine.commands.updateElement({ rungIdx: 0, elIdx: 0, element: element as never }, {
        ...element,
        contactType: element.contactType === 'NO' ? 'NC' : 'NO',
      } as never);
      await task();
      const first = await type(queries[n % queries.length]!);
      afterEdit.push(first.took);
      counts.push(first.count);
      const next = await type(queries[(n + 1) % queries.length]!);
      again.push(next.took);
    }
    return { opened, afterEdit, again, counts };
  });
  expect(finds.counts.every((count) => count !== '' && count !== 'No matches')).toBe(true);
  await page.keyboard.press('Escape');
  const findTyped = await longestTask();

  // Edits with the table closed, then open: what keeping its rows costs an edit.
  const closedEdits = await timeEdits(12, undefined);
  const openStart = await page.evaluate(() => performance.now());
  await page.getByRole('button', { name: 'Symbols', exact: true }).click();
  await page.waitForFunction(() => /^\d+ rows$/.test(document.querySelector('.symbol-count')?.textContent ?? ''));
  await page.waitForSelector('.symbol-table-body .symbol-row');
  const opened = (await page.evaluate(() => performance.now())) - openStart;
  const tableOpened = await longestTask();
  const rowCount = await page.locator('.symbol-count').innerText();
  const jumps = await timeScrollJumps(page, '.symbol-table-body', '.symbol-row', 42);
  const kept = jumps.slice(2);
  const drawnRows = await page.locator('.symbol-table-body .symbol-row').count();
  expect(drawnRows).toBeLessThan(40);
  const tableScrolled = await longestTask();
  const openEdits = await timeEdits(12, undefined);
  const tableEdited = await longestTask();
  // The filter typed a key at a time, each timed to its count.
  const filterKeys = await page.evaluate(async () => {
    const input = document.querySelector<HTMLInputElement>('.symbol-filter')!;
    const count = document.querySelector('.symbol-count')!;
    const frame = () => new Promise((done) => requestAnimationFrame(done));
    const task = () =>
      new Promise((done) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = done;
        channel.port2.postMessage(0);
      });
    const took: number[] = [];
    const counts: string[] = [];
    for (const text of ['t', 'ta', 'tag', 'tag_', 'tag_4', 'tag_47', 'tag_4', 'tag_', '']) {
      await frame();
      const start = performance.now();
      input.value = text;
      input.dispatchEvent(new Event('input', { bubbles: true }));
      await task();
      took.push(performance.now() - start);
      counts.push(count.textContent ?? '');
    }
    return { took, counts };
  });
  expect(filterKeys.counts[5]).toBe('1111 rows');
  const tableFiltered = await longestTask();
  const drawnMs = (edits: readonly EditSample[]) => edits.slice(2).map((edit) => edit.drawn);
  console.log(
    [
      `find on 10,000 annotated rungs, typed query to its count (median, slowest of 20):`,
      `  first query on the program just loaded, the bar just opened ${finds.opened.toFixed(1)} ms`,
      `  first query after an edit ${median(finds.afterEdit).toFixed(1)} ms, ${Math.max(...finds.afterEdit).toFixed(1)} ms`,
      `  next query, same program ${median(finds.again).toFixed(1)} ms, ${Math.max(...finds.again).toFixed(1)} ms`,
      `  longest task: opening the bar ${findOpened.toFixed(0)} ms, the queries and edits ${findTyped.toFixed(0)} ms`,
      `symbol table (${rowCount}, ${drawnRows} drawn):`,
      `  opened, click to rows drawn ${opened.toFixed(1)} ms, longest task ${tableOpened.toFixed(0)} ms`,
      `  scroll event to drawn rows over 40 jumps: median ${median(kept.map((jump) => jump.drawn - jump.event)).toFixed(1)} ms, slowest ` +
        `${Math.max(...kept.map((jump) => jump.drawn - jump.event)).toFixed(1)} ms; to the next frame: median ` +
        `${median(kept.map((jump) => jump.frame)).toFixed(1)} ms, slowest ${Math.max(...kept.map((jump) => jump.frame)).toFixed(1)} ms; ` +
        `longest task ${tableScrolled.toFixed(0)} ms`,
      `  edit to drawn, median: table closed ${median(drawnMs(closedEdits)).toFixed(1)} ms, open ` +
        `${median(drawnMs(openEdits)).toFixed(1)} ms, ratio ${ratio(drawnMs(openEdits), drawnMs(closedEdits))}; longest task ${tableEdited.toFixed(0)} ms`,
      `  filter, a key to its count: median ${median(filterKeys.took).toFixed(1)} ms, slowest ${Math.max(...filterKeys.took).toFixed(1)} ms; ` +
        `longest task ${tableFiltered.toFixed(0)} ms`,
    ].join('\n'),
  );
  expect(pageErrors).toEqual([]);
}, 600_000);
