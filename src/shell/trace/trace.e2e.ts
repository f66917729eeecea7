import { readFile } from 'node:fs/promises';
import { beforeAll, describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { chromiumSession } from '../../testing/chromium';
import { appPage, serveBuiltPage } from '../../testing/page_server';
import { sealInRung } from '../../testing/ladder_records';
import { readTraceLane, traceLaneChanges } from '../../testing/trace_chart_pixels';

// The trace on the real page in Chromium, driven with the real pointer and keys: signals added
// from the data drawer, the symbol table, the properties panel and by key, lanes that change at the scans where the engine changed the
// values (read from the chart's pixels), the pulse timer's pattern, cursors, scrolling and zooming, and the CSV.

const session = chromiumSession(() => serveBuiltPage(appPage));
let page: Page;
const pageErrors: string[] = [];

const button = (name: string) => page.getByRole('button', { name, exact: true });
const cycle = async () => Number((await page.locator('.footer .cycle').innerText()).replace('Cycle: ', ''));
/** A signal's row in the list beside the chart, level with its lane. */
const lane = (label: string) => page.locator(`.trace-signal[data-signal="${label}"]`);
/** The scans where the chart draws the lane's level change, read from its pixels. */
const laneChanges = (label: string) => traceLaneChanges(page, label);
/** A drawer row's value cell, as the drawer shows it ("–" while no table holds the address). */
const rowValue = (address: string, cell: number) =>
  page
    .locator('.data-drawer .data-row', { has: page.locator('.data-address', { hasText: address }) })
    .first()
    .locator('.data-cell')
    .nth(cell);

const program = {
  name: 'Trace Bench',
  cycleTime: 100,
  rungs: [
    sealInRung('seal'),
    {
      id: 'pulse',
      enabled: true,
      series: [
        { type: 'contact', contactType: 'NO', address: 'I:0/2' },
        { type: 'timer', timerType: 'TP', instanceId: 'T1', preset: 300, accumulated: 0 },
        { type: 'coil', coilType: 'OTE', address: 'Q:0/1' },
      ],
    },
  ],
  symbols: [{ address: 'I:0/2', name: 'PULSE_PB', description: 'Pulse button' }],
};

async function addFromDrawer(address: string): Promise<void> {
  const row = page
    .locator('.data-drawer .data-row', { has: page.locator('.data-address', { hasText: address }) })
    .first();
  await row.click({ button: 'right' });
  await page.getByRole('menuitem', { name: 'Add to trace' }).click();
  await lane(address).first().waitFor({ state: 'attached' });
}

async function step(): Promise<number> {
  const before = await cycle();
  await button('Step').click();
  await expect.poll(cycle).toBe(before + 1);
  return before + 1;
}

/** Where the chart draws a scan: the middle of its column, in page coordinates. */
async function scanPoint(scan: number): Promise<{ x: number; y: number }> {
  const chart = page.getByRole('img', { name: 'Trace chart' });
  const first = Number(await chart.getAttribute('data-first'));
  const last = Number(await chart.getAttribute('data-last'));
  const box = (await chart.boundingBox())!;
  return { x: box.x + ((scan - first + 0.5) / (last - first + 1)) * box.width, y: box.y + 40 };
}

beforeAll(async () => {
  page = await session.browser.newPage({ viewport: { width: 1200, height: 900 } });
  page.on('pageerror', (error) => pageErrors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error' && !message.location().url.endsWith('/favicon.ico')) pageErrors.push(message.text());
  });
  await page.goto(session.site.url);
  await page.waitForSelector('svg text.ladder-rung-number');
  await button('📁 Programs').click();
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), button('Open File…').click()]);
  await chooser.setFiles({
    name: 'trace.json',
    mimeType: 'application/json',
    buffer: Buffer.from(JSON.stringify(program)),
  });
  await page.locator('svg text', { hasText: 'T1' }).first().waitFor();
  await page.keyboard.press('Escape');
});

describe('the trace of a seal-in rung', () => {
  test('is not there until a signal is added; its lanes change at the scans where the engine changed the values', async () => {
    expect(await page.locator('.trace-view').count()).toBe(0);
    await button('Data').click();
    await addFromDrawer('I:0/0');
    await addFromDrawer('Q:0/0');
    expect(await page.locator('.trace-signal').allInnerTexts()).toEqual([
      expect.stringContaining('I:0/0'),
      expect.stringContaining('Q:0/0'),
    ]);

    // The engine's values after each scan, read from the drawer: the reference for the lanes.
    const seen: { scan: number; input: string; output: string }[] = [];
    const record = async (scan: number) =>
      seen.push({
        scan,
        input: await rowValue('I:0/0', 1).innerText(),
        output: await rowValue('Q:0/0', 0).innerText(),
      });
    const toggle = (address: string) => page.getByRole('checkbox', { name: `Input ${address}` }).click();

    await record(await step());
    await toggle('I:0/0');
    await record(await step());
    await toggle('I:0/0');
    await record(await step());
    await record(await step());
    await toggle('I:0/1');
    await record(await step());
    await toggle('I:0/1');
    await record(await step());

    const changesOf = (values: string[]) =>
      values.flatMap((value, index) => (index > 0 && value !== values[index - 1] ? [seen[index]!.scan] : []));
    const outputChanges = changesOf(seen.map((entry) => entry.output));
    // Q:0/0 comes on with the start button and holds until the stop button.
    expect(outputChanges).toEqual([seen[1]!.scan, seen[4]!.scan]);
    await expect.poll(() => laneChanges('Q:0/0')).toEqual(outputChanges);
    expect(await laneChanges('I:0/0')).toEqual(changesOf(seen.map((entry) => entry.input)));

    // A cursor on the scan where the seal-in dropped reads it, with the time; a second measures.
    const first = seen[0]!.scan;
    await page.mouse.click(...(Object.values(await scanPoint(seen[4]!.scan)) as [number, number]));
    await expect
      .poll(() => page.locator('.trace-cursor-text').innerText())
      .toBe(`Scan ${seen[4]!.scan} · ${seen[4]!.scan * 100} ms`);
    expect(await page.locator('.trace-value').allInnerTexts()).toEqual(['0', '0']);
    const start = await scanPoint(seen[1]!.scan);
    await page.keyboard.down('Shift');
    await page.mouse.click(start.x, start.y);
    await page.keyboard.up('Shift');
    await expect.poll(() => page.locator('.trace-span-text').innerText()).toBe('Δ 3 scans · 300 ms');
    expect(first).toBeGreaterThan(0);
    expect(pageErrors).toEqual([]);
  });

  test('keys and the wheel zoom and scroll the chart; End follows the newest scan again', async () => {
    const chart = page.getByRole('img', { name: 'Trace chart' });
    const span = async () =>
      Number(await chart.getAttribute('data-last')) - Number(await chart.getAttribute('data-first')) + 1;
    // More scans than the narrowest view, so that there is something to scroll back to.
    for (let i = 0; i < 6; i++) await step();
    expect(await span()).toBe(200);
    // A click gives the chart the keys (and places the cursor).
    const box = (await chart.boundingBox())!;
    await page.mouse.click(box.x + box.width - 5, box.y + 30);
    await page.keyboard.press('+');
    await expect.poll(span).toBe(100);
    await page.keyboard.press('-');
    await page.keyboard.press('-');
    await expect.poll(span).toBe(400);
    for (let i = 0; i < 6; i++) await page.keyboard.press('+');
    await expect.poll(span).toBe(8);
    await page.keyboard.press('ArrowLeft');
    await expect.poll(() => button('Follow').getAttribute('aria-pressed')).toBe('false');
    await page.keyboard.press('End');
    await expect.poll(() => button('Follow').getAttribute('aria-pressed')).toBe('true');
    await page.mouse.move(box.x + box.width - 5, box.y + 30);
    await page.mouse.wheel(0, 100);
    await expect.poll(span).toBe(10);
    for (let i = 0; i < 5; i++) await page.keyboard.press('-');
    await expect.poll(span).toBe(320);
    // The editor's arrows did not act on the diagram while the chart had the keys.
    expect(await page.locator('.config-panel').isVisible()).toBe(false);
  });
});

describe('the pulse timer', () => {
  test('added by key on its coil, reads three scans on and one off; the CSV holds what the chart recorded', async () => {
    // Select the coil Q:0/1 on the diagram and press the trace key.
    await page.locator('.canvas-container svg g.element-plate', { hasText: 'Q:0/1' }).first().click();
    await page.locator('.config-panel').waitFor({ state: 'visible' });
    await page.keyboard.press('t');
    await lane('Q:0/1').waitFor({ state: 'attached' });
    await page.keyboard.press('Escape');
    await page.getByRole('checkbox', { name: 'Input I:0/2' }).click();
    const from = await cycle();
    await button('▶ Start').click();
    await page.waitForFunction(
      (at) => Number(document.querySelector('.footer .cycle')?.textContent?.replace('Cycle: ', '')) > at + 14,
      from,
    );
    await button('■ Stop').click();
    const changes = await laneChanges('Q:0/1');
    expect(changes.length).toBeGreaterThanOrEqual(6);
    // From the first change on: on for three scans, off for one, again and again.
    const gaps = changes.slice(1).map((scan, index) => scan - changes[index]!);
    expect(gaps).toEqual(gaps.map((_, index) => (index % 2 === 0 ? 3 : 1)));
    await page.screenshot({ path: '/tmp/rungwerk-trace-light-1200.png' });

    const [download] = await Promise.all([page.waitForEvent('download'), button('Export CSV').click()]);
    expect(download.suggestedFilename()).toBe('trace_bench_trace.csv');
    const lines = (await readFile(await download.path(), 'utf8')).trimEnd().split('\n');
    expect(lines[0]).toBe('scan,time (ms),I:0/0,Q:0/0,Q:0/1');
    const rows = lines.slice(1).map((line) => line.split(','));
    const held = Number((await page.locator('.trace-held').innerText()).split(' ')[0]);
    expect(rows).toHaveLength(held);
    // Consecutive scans, time = scan × 100 ms.
    rows.forEach((row, index) => {
      expect(Number(row[0])).toBe(Number(rows[0]![0]) + index);
      expect(Number(row[1])).toBe(Number(row[0]) * 100);
    });
    // Each column's changes are the lane's changes (Q:0/1: absent before it was added).
    const csvChanges = (column: number) =>
      rows.flatMap((row, index) => (index > 0 && row[column] !== rows[index - 1]![column] ? [Number(row[0])] : []));
    expect(csvChanges(3)).toEqual(await laneChanges('Q:0/0'));
    expect(csvChanges(4)).toEqual(await laneChanges('Q:0/1'));
    expect(csvChanges(2)).toEqual(await laneChanges('I:0/0'));
    expect(pageErrors).toEqual([]);
  });

  test('reordered by dragging, given a colour and removed; Clear empties it and keeps the signals', async () => {
    const labels = () => page.locator('.trace-signal .trace-label').allInnerTexts();
    expect(await labels()).toEqual(['I:0/0', 'Q:0/0', 'Q:0/1']);
    await page.locator('.trace-signal').nth(2).dragTo(page.locator('.trace-signal').nth(0));
    await expect.poll(labels).toEqual(['Q:0/1', 'I:0/0', 'Q:0/0']);
    await page.getByLabel('Colour of Q:0/1', { exact: true }).fill('#00aa00');
    await expect.poll(async () => (await readTraceLane(page, 'Q:0/1')).colour).toBe('rgb(0, 170, 0)');
    await button('Remove I:0/0 from trace').click();
    await expect.poll(labels).toEqual(['Q:0/1', 'Q:0/0']);
    await page.setViewportSize({ width: 800, height: 900 });
    await page.screenshot({ path: '/tmp/rungwerk-trace-800.png' });
    await button('Clear').click();
    await expect.poll(() => page.locator('.trace-held').innerText()).toBe('0 of 100000 scans');
    expect(await labels()).toEqual(['Q:0/1', 'Q:0/0']);
    await button('Remove Q:0/1 from trace').click();
    await button('Remove Q:0/0 from trace').click();
    await page.locator('.trace-view').waitFor({ state: 'detached' });
    expect(pageErrors).toEqual([]);
  });
});

describe('signals from the symbol table and the properties panel', () => {
  test("are labelled with their symbol's name on the chart and in the CSV", async () => {
    await page.setViewportSize({ width: 1200, height: 900 });
    // Nothing traced: the properties panel offers no trace button.
    const coil = page.locator('.canvas-container svg g.element-plate', { hasText: 'Q:0/0' }).last();
    await coil.click();
    await page.locator('.config-panel').waitFor({ state: 'visible' });
    expect(await page.locator('.config-panel').getByRole('button', { name: 'Add to trace' }).count()).toBe(0);
    await page.keyboard.press('Escape');

    await button('Symbols').click();
    // A row's address: its name and description fields keep their own menu.
    const symbolRow = (address: string) => page.locator('.symbol-table .symbol-address', { hasText: address });
    await symbolRow('I:0/2').click({ button: 'right' });
    await page.getByRole('menuitem', { name: 'Add to trace' }).click();
    await lane('I:0/2 PULSE_PB').waitFor({ state: 'attached' });
    // A timer's row gives its time and its done bit.
    await symbolRow('T1').click({ button: 'right' });
    await page.getByRole('menuitem', { name: 'Add to trace' }).click();
    await lane('T1 done').waitFor({ state: 'attached' });
    await button('Symbols').click();

    // With the trace shown, the selected instruction's panel adds its signals.
    await coil.click();
    await page.locator('.config-panel').getByRole('button', { name: 'Add to trace' }).click();
    await lane('Q:0/0').waitFor({ state: 'attached' });
    await page.keyboard.press('Escape');
    expect(await page.locator('.trace-signal .trace-label').allInnerTexts()).toEqual([
      'I:0/2 PULSE_PB',
      'T1 accumulated',
      'T1 done',
      'Q:0/0',
    ]);

    // I:0/2 is still on from the pulse test: the pulse runs on.
    for (let n = 0; n < 5; n++) await step();
    await page.screenshot({ path: '/tmp/rungwerk-trace-symbols-1200.png' });
    await page.setViewportSize({ width: 800, height: 900 });
    await page.screenshot({ path: '/tmp/rungwerk-trace-symbols-800.png' });
    await page.setViewportSize({ width: 1200, height: 900 });
    const [download] = await Promise.all([page.waitForEvent('download'), button('Export CSV').click()]);
    const lines = (await readFile(await download.path(), 'utf8')).trimEnd().split('\n');
    expect(lines[0]).toBe('scan,time (ms),I:0/2 PULSE_PB,T1 accumulated,T1 done,Q:0/0');
    expect(lines).toHaveLength(6);
    // The columns hold what the lanes drew.
    const rows = lines.slice(1).map((line) => line.split(','));
    const firstScan = Number(rows[0]![0]);
    const csvChanges = (column: number) =>
      rows.flatMap((row, index) => (index > 0 && row[column] !== rows[index - 1]![column] ? [firstScan + index] : []));
    expect(csvChanges(4)).toEqual(await laneChanges('T1 done'));
    expect(csvChanges(5)).toEqual(await laneChanges('Q:0/0'));
    expect(pageErrors).toEqual([]);
  });
});
