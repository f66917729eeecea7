import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { chromiumSession } from '../../testing/chromium';
import { appPage, serveBuiltPage } from '../../testing/page_server';
import { boxCentre } from '../../testing/page_points';
import { sealInRung } from '../../testing/ladder_records';
import { traceLaneChanges } from '../../testing/trace_chart_pixels';

// A seal-in test recorded on the real page with real pointer presses and keys, run in the
// editor, broken and run again; the exported documents checked by `rungwerk-check` give the
// same results.

const checkCommand = resolve(
  __dirname,
  '../../..',
  process.env.RUNGWERK_CHECK ?? 'build/src/program_tests/check/rungwerk-check',
);

// Start seals Q:0/0 in through its own contact; Stop (normally closed) breaks the seal.
const sealIn = {
  name: 'Seal-in',
  cycleTime: 100,
  rungs: [sealInRung()],
};

const session = chromiumSession(() => serveBuiltPage(appPage));
let page: Page;
let dir: string;
const pageErrors: string[] = [];

const button = (name: string) => page.getByRole('button', { name, exact: true });
const panel = () => page.locator('.program-tests-panel');
const cycle = async () => Number((await page.locator('.footer .cycle').innerText()).replace('Cycle: ', ''));

/** The plates whose text is exactly `text`, in drawing order (a seal's contact before its coil). */
const plates = (text: string) =>
  page.locator('g.element-plate', {
    has: page.locator('text', { hasText: new RegExp(`^${text.replace(/[/]/g, '\\/')}$`) }),
  });

async function plateCentre(text: string, index = 0) {
  const box = await plates(text).nth(index).locator('rect.element-bg').boundingBox();
  if (box === null) throw new Error(`no plate for ${text}`);
  return boxCentre(box);
}

async function step(): Promise<void> {
  const before = await cycle();
  await button('Step').click();
  await expect.poll(cycle).toBe(before + 1);
}

async function exportDocument(name: string): Promise<string> {
  await button('📁 Programs').click();
  const [download] = await Promise.all([page.waitForEvent('download'), button('Export File').click()]);
  const path = join(dir, name);
  await writeFile(path, await readFile(await download.path()));
  await page.keyboard.press('Escape');
  return path;
}

function check(path: string): Promise<{ status: number; out: string }> {
  return new Promise((done) => {
    execFile(checkCommand, [path], (error, stdout) => {
      done({ status: error === null ? 0 : Number(error.code), out: stdout });
    });
  });
}

const resultOf = (name: string) => panel().locator(`.program-test[data-test="${name}"] .program-test-result`);

beforeAll(async () => {
  dir = await mkdtemp(join(tmpdir(), 'rungwerk-tests-e2e-'));
  page = await session.browser.newPage({ viewport: { width: 1200, height: 800 }, acceptDownloads: true });
  page.on('pageerror', (error) => pageErrors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error' && !message.location().url.endsWith('/favicon.ico')) pageErrors.push(message.text());
  });
  await page.goto(session.site.url);
  await page.waitForSelector('svg text.ladder-rung-number');
  const path = join(dir, 'seal_in.json');
  await writeFile(path, JSON.stringify(sealIn, null, 2));
  await button('📁 Programs').click();
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), button('Open File…').click()]);
  await chooser.setFiles(path);
  await plates('Q:0/0').nth(1).waitFor();
  await page.keyboard.press('Escape');
});

afterAll(async () => {
  await rm(dir, { recursive: true, force: true });
});

describe('a seal-in test', () => {
  test('recorded by hand: the input flips land on their scans and "Expect now" takes the output', async () => {
    await button('Tests').click();
    await expect.poll(() => panel().locator('.program-tests-empty').innerText()).toBe('No tests yet');
    await button('Record test').click();
    await expect.poll(() => panel().locator('.recording-status').innerText()).toBe('● Recording: scan 0, 0 steps');

    // Start pressed: a double click on the contact flips I:0/0 on; one scan seals Q:0/0 in.
    const start = await plateCentre('I:0/0');
    await page.mouse.dblclick(start.x, start.y);
    await page.locator('circle.input-marker').waitFor();
    await step();
    // Start released, with Space on the selected contact; three more scans.
    await page.mouse.click(start.x, start.y);
    await page.keyboard.press('Space');
    await page.locator('circle.input-marker').waitFor({ state: 'detached' });
    await step();
    await step();
    await step();
    await button('Expect now').click();
    await expect.poll(() => panel().locator('.recording-status').innerText()).toBe('● Recording: scan 4, 3 steps');

    await panel().getByRole('textbox', { name: 'Test name' }).fill('Seal-in holds');
    await button('Stop recording').click();
    await expect.poll(() => panel().locator('.program-test-name').allInnerTexts()).toEqual(['Seal-in holds']);
    expect(await panel().locator('.program-test-steps').innerText()).toBe('3 steps');
    // The test is part of the program, through the edit history.
    expect(await page.locator('.header .modified-marker').count()).toBe(1);

    await panel().getByRole('button', { name: 'Steps' }).click();
    const cells = async (row: number) =>
      Promise.all(
        ['Scan', 'Action', 'Address', 'Value'].map((column) =>
          panel()
            .getByRole(column === 'Action' ? 'combobox' : 'textbox', { name: `${column} of step ${row}` })
            .inputValue(),
        ),
      );
    expect(await cells(1)).toEqual(['1', 'setInput', 'I:0/0', 'true']);
    expect(await cells(2)).toEqual(['2', 'setInput', 'I:0/0', 'false']);
    expect(await cells(3)).toEqual(['4', 'expectOutput', 'Q:0/0', 'true']);
    await panel().getByRole('button', { name: 'Cancel' }).click();
    await page.screenshot({ path: '/tmp/rungwerk-program-tests-recorded-1200.png' });
  });

  test('run in the editor: it passes, and the program on screen is left as it was', async () => {
    const before = await cycle();
    const marker = await page.locator('circle.input-marker').count();
    await button('Run tests').click();
    await expect.poll(() => resultOf('Seal-in holds').innerText()).toBe('Passed (4 scans)');
    expect(await panel().locator('.program-tests-summary').innerText()).toBe('1 of 1 passed');
    expect(await cycle()).toBe(before);
    expect(await page.locator('circle.input-marker').count()).toBe(marker);

    const passing = await exportDocument('passing.json');
    const run = await check(passing);
    expect(run.status).toBe(0);
    expect(run.out).toContain('PASS  ' + passing + ': Seal-in holds (4 scans)\n');
  });

  test('the seal broken: the run names the first mismatch, and the command says the same', async () => {
    // The seal contact reads another address.
    const seal = await plateCentre('Q:0/0', 0);
    await page.mouse.click(seal.x, seal.y);
    const field = page.locator('.config-panel input[type="text"]').first();
    expect(await field.inputValue()).toBe('Q:0/0');
    await field.fill('Q:0/9');
    await expect.poll(() => plates('Q:0/9').count()).toBe(1);

    await button('Run tests').click();
    const failure = 'scan 4: Q:0/0 expected true, got false';
    await expect.poll(() => resultOf('Seal-in holds').innerText()).toBe('Failed: ' + failure);
    expect(await panel().locator('.program-tests-summary').innerText()).toBe('0 of 1 passed');
    await page.screenshot({ path: '/tmp/rungwerk-program-tests-failed-1200.png' });
    await page.setViewportSize({ width: 800, height: 600 });
    await page.screenshot({ path: '/tmp/rungwerk-program-tests-failed-800.png' });
    await page.setViewportSize({ width: 1200, height: 800 });

    const broken = await exportDocument('broken.json');
    const run = await check(broken);
    expect(run.status).toBe(1);
    expect(run.out).toBe(`FAIL  ${broken}: Seal-in holds: ${failure}\n1 test: 0 passed, 1 failed\n`);
    expect(pageErrors).toEqual([]);
  });

  test('with the trace shown, a failure opens the run on the chart at its mismatch', async () => {
    // Trace the start input and the output with the key on each selected instruction (the
    // panel closed: it lies over the coil).
    await button('Tests').click();
    await panel().waitFor({ state: 'detached' });
    const start = await plateCentre('I:0/0');
    await page.mouse.click(start.x, start.y);
    await page.keyboard.press('t');
    const coil = await plateCentre('Q:0/0');
    await page.mouse.click(coil.x, coil.y);
    await page.keyboard.press('t');
    await page.keyboard.press('Escape');
    await expect.poll(() => page.locator('.trace-signal .trace-label').allInnerTexts()).toEqual(['I:0/0', 'Q:0/0']);

    await button('Tests').click();
    await button('Run tests').click();
    const title = page.locator('.trace-run-title');
    await expect.poll(() => title.innerText()).toBe('Seal-in holds: Failed: scan 4: Q:0/0 expected true, got false');
    // The run's four scans, the cursor on the mismatch reading what the test read there.
    expect(await page.locator('.trace-held').innerText()).toBe('4 of 100000 scans');
    expect(await page.locator('.trace-cursor-text').innerText()).toBe('Scan 4 · 400 ms');
    expect(await page.locator('.trace-value').allInnerTexts()).toEqual(['0', '0']);
    // Start pressed at scan 1 and released at scan 2: without its seal, the output drops with it.
    expect(await traceLaneChanges(page, 'I:0/0')).toEqual([2]);
    expect(await traceLaneChanges(page, 'Q:0/0')).toEqual([2]);
    // A run is looked at, not edited.
    expect(await page.getByRole('button', { name: /^Remove .* from trace$/ }).count()).toBe(0);
    await page.screenshot({ path: '/tmp/rungwerk-program-tests-trace-1200.png' });
    await page.setViewportSize({ width: 800, height: 600 });
    await page.screenshot({ path: '/tmp/rungwerk-program-tests-trace-800.png' });
    await page.setViewportSize({ width: 1200, height: 800 });

    await button('Back to live trace').click();
    await title.waitFor({ state: 'detached' });
    expect(await page.getByRole('button', { name: 'Remove Q:0/0 from trace' }).count()).toBe(1);
    await button('Show in trace').click();
    await title.waitFor();

    // "Expect now" while recording takes what the trace shows: the output, not the input.
    await button('Record test').click();
    await title.waitFor({ state: 'detached' });
    await button('Expect now').click();
    await expect.poll(() => panel().locator('.recording-status').innerText()).toBe('● Recording: scan 0, 1 step');
    await button('Cancel').click();
    expect(pageErrors).toEqual([]);
  });
});
