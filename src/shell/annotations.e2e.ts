import { afterAll, beforeAll, beforeEach, describe, expect, test } from 'vitest';
import { mkdtemp, readFile, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { BrowserContext, Page } from 'playwright-core';
import { chromiumSession } from '../testing/chromium';
import { appPage, serveBuiltPage } from '../testing/page_server';
import { boxCentre, plateOf } from '../testing/page_points';

// Comments, names, the symbol table, find and rename on the real page in Chromium, with real
// keys, pointer, download and file chooser, on "Branch Demo".

const session = chromiumSession(() => serveBuiltPage(appPage));
let context: BrowserContext;
let page: Page;
let shots: string;
const pageErrors: string[] = [];

const button = (name: string) => page.getByRole('button', { name, exact: true });
const drawnText = (text: string) => page.locator(`.canvas-container svg text:text-is(${JSON.stringify(text)})`).count();
const badge = async (rungIdx: number) =>
  boxCentre((await page.locator('svg text.ladder-rung-number').nth(rungIdx).boundingBox())!);
const panelTitle = () => page.locator('.config-panel .config-panel-header h3').textContent();
const panelAddress = () => page.locator('.config-panel input[name="address"]').inputValue();

/** Clicks a rung's badge (the rung menu opens too; Escape would clear the selection, so it stays). */
async function selectRung(rungIdx: number) {
  await page.locator('svg text.ladder-rung-number').nth(rungIdx).scrollIntoViewIfNeeded();
  const point = await badge(rungIdx);
  await page.mouse.click(point.x, point.y);
  await page.waitForSelector('#rungComment');
}

/** Selects the instruction drawn with `address` and waits for its panel. */
async function selectInstruction(address: string) {
  const point = await plateOf(page, address);
  await page.mouse.click(point.x, point.y);
  await expect.poll(panelAddress).toBe(address);
}

/** Gives the selected instruction's address a name and a description, each committed with Enter. */
async function nameSelected(name: string, description: string) {
  await page.locator('#symbolName').fill(name);
  await page.locator('#symbolName').press('Enter');
  await page.locator('#symbolDescription').fill(description);
  await page.locator('#symbolDescription').press('Enter');
}

const symbolRows = () =>
  page.locator('.symbol-table .symbol-row:not(.symbol-heading)').evaluateAll((rows) =>
    rows.map((row) =>
      [...row.querySelectorAll('span')]
        .slice(0, 4)
        .map((cell) => cell.textContent ?? '')
        .join('|'),
    ),
  );

beforeAll(async () => {
  context = await session.browser.newContext({ viewport: { width: 1200, height: 800 }, acceptDownloads: true });
  page = await context.newPage();
  page.on('pageerror', (error) => pageErrors.push(error.message));
  shots = await mkdtemp(join(tmpdir(), 'rungwerk-annotations-'));
});

beforeEach(async () => {
  await page.setViewportSize({ width: 1200, height: 800 });
  await page.goto(session.site.url);
  await page.waitForSelector('svg text.ladder-rung-number');
});

afterAll(() => {
  expect(pageErrors).toEqual([]);
});

describe('rung comments and the enabled switch', () => {
  test('a comment typed in the rung panel is drawn above its rung, whole in the tooltip; Enabled dims the rung', async () => {
    await selectRung(1);
    // Measured with the panel open, which narrows (and so rescales) the drawing.
    const badgeBefore = await badge(1);
    expect(await panelTitle()).toBe('Rung 2');
    // Typed key by key: the text area keeps its focus and every key until it is left.
    await page.locator('#rungComment').click();
    await page.keyboard.type('Sorts parts by size\n(three lanes, one per path)');
    await page.keyboard.press('Tab');
    await expect.poll(() => drawnText('Sorts parts by size')).toBe(1);
    expect(await page.locator('.rung-comment-band title').textContent()).toBe(
      'Sorts parts by size\n(three lanes, one per path)',
    );
    // The rung grew by its band: its badge moved down; the rung above did not move.
    expect((await badge(1)).y).toBeGreaterThan(badgeBefore.y);
    expect(await button('↶').getAttribute('title')).toBe('Undo Rung Comment (Ctrl+Z)');

    await page.locator('#rungEnabled').click();
    await expect.poll(() => page.locator('g.ladder-rung-disabled').count()).toBe(1);
    expect(await page.locator('#rungEnabled').isChecked()).toBe(false);
    await button('↶').click();
    await expect.poll(() => page.locator('g.ladder-rung-disabled').count()).toBe(0);
    await button('↶').click();
    await expect.poll(() => page.locator('.rung-comment-band').count()).toBe(0);
  });
});

describe('names, find and rename', () => {
  test('a name is drawn above its address, typed into another address field it gives the address, and find goes to it', async () => {
    await selectInstruction('I:0/0');
    await nameSelected('START_PB', 'Start push button');
    await expect.poll(() => drawnText('START_PB')).toBe(1);
    expect(await drawnText('I:0/0')).toBe(1);

    // A clash is refused with the address that holds the name.
    await selectInstruction('I:0/9');
    await page.locator('#symbolName').fill('START_PB');
    await page.locator('#symbolName').press('Enter');
    await expect
      .poll(() => page.locator('.symbol-refusal').textContent())
      .toBe('The name "START_PB" is already the name of I:0/0.');

    // The address field offers the symbols and takes the name for its address.
    const field = page.locator('.config-panel input[name="address"]');
    expect(await field.getAttribute('list')).toBe('address-suggestions');
    expect(await page.locator('datalist#address-suggestions option').count()).toBe(1);
    await field.fill('START_PB');
    await field.press('Enter');
    await expect.poll(() => field.inputValue()).toBe('I:0/0');
    await expect.poll(() => drawnText('START_PB')).toBe(2);

    // Find by name: both uses, "n of m", each selected in turn.
    await page.locator('.canvas-container').click({ position: { x: 5, y: 5 } });
    await page.keyboard.press('Control+f');
    await page.locator('.find-query').waitFor();
    await page.keyboard.type('start_pb');
    await page.keyboard.press('Enter');
    await expect.poll(() => page.locator('.find-count').textContent()).toBe('1 of 2');
    await page.keyboard.press('F3');
    await expect.poll(() => page.locator('.find-count').textContent()).toBe('2 of 2');
    await page.keyboard.press('Shift+F3');
    await expect.poll(() => page.locator('.find-count').textContent()).toBe('1 of 2');
    expect(await panelTitle()).toBe('Edit CONTACT');
  });

  test('find goes to a rung by its comment and scrolls it into view on a narrow window', async () => {
    await page.setViewportSize({ width: 900, height: 500 });
    await selectRung(3);
    await page.locator('#rungComment').fill('Counts finished parts');
    await page.locator('#rungComment').press('Tab');
    await expect.poll(() => drawnText('Counts finished parts')).toBe(1);
    await page.locator('.canvas-container').evaluate((area) => (area.scrollTop = 0));
    await page.keyboard.press('Escape');
    await page.keyboard.press('Control+f');
    await expect.poll(() => page.evaluate(() => document.activeElement?.className)).toBe('find-query');
    await page.keyboard.type('finished');
    await page.keyboard.press('Enter');
    await expect.poll(() => page.locator('.find-count').textContent()).toBe('1 of 1');
    expect(await panelTitle()).toBe('Rung 4');
    const band = (await page.locator('.rung-comment-band').boundingBox())!;
    const area = (await page.locator('.canvas-container').boundingBox())!;
    expect(band.y).toBeGreaterThanOrEqual(area.y);
    expect(band.y + band.height).toBeLessThanOrEqual(area.y + area.height);
    await page.screenshot({ path: join(shots, 'find-comment-900.png') });
  });

  test('rename changes every use and the symbol in one step, refuses an address in use, and undoes', async () => {
    await selectInstruction('I:0/2');
    await nameSelected('LANE_1', 'First lane');
    await page.locator('.config-panel button.rename-address').click();
    await page.locator('#renameAddress').fill('I:0/3');
    await page.locator('#renameAddress').press('Enter');
    await expect
      .poll(() => page.locator('.symbol-refusal').textContent())
      .toBe('The address "I:0/3" is already in use (rung 2).');
    await page.locator('#renameAddress').fill('I:5/2');
    await page.locator('#renameAddress').press('Enter');
    await expect.poll(() => drawnText('I:5/2')).toBe(1);
    expect(await drawnText('I:0/2')).toBe(0);
    expect(await drawnText('LANE_1')).toBe(1);
    expect(await button('↶').getAttribute('title')).toBe('Undo Rename Address (Ctrl+Z)');
    await button('↶').click();
    await expect.poll(() => drawnText('I:0/2')).toBe(1);
    expect(await drawnText('I:5/2')).toBe(0);
    expect(await drawnText('LANE_1')).toBe(1);
  });
});

describe('the symbol table', () => {
  test('lists uses and unused symbols, filters, goes to a use, and CSV out then in gives the same table', async () => {
    await selectInstruction('I:0/0');
    await nameSelected('START_PB', 'Start, "green" button');
    await selectInstruction('Q:0/0');
    await nameSelected('MOTOR', 'Motor 1 run ✓');
    await button('Symbols').click();
    await page.locator('.symbol-table').waitFor();
    // Only the rows in view are drawn; the table starts with the first addresses in natural order.
    const full = await symbolRows();
    expect(full.slice(0, 3)).toEqual(['C4:0|||4', 'I:0/0|START_PB|Start, "green" button|1', 'I:0/1|||2']);
    await page.locator('.symbol-filter').fill('t4');
    await expect.poll(symbolRows).toEqual(['T4:0|||4']);

    await page.locator('.symbol-filter').fill('motor');
    await expect.poll(symbolRows).toEqual(['Q:0/0|MOTOR|Motor 1 run ✓|1']);
    await page.locator('.symbol-table .symbol-use').first().click();
    await expect.poll(panelAddress).toBe('Q:0/0');
    await page.locator('.symbol-filter').fill('');

    await page.screenshot({ path: join(shots, 'symbols-1200.png') });
    await page.setViewportSize({ width: 900, height: 800 });
    await page.screenshot({ path: join(shots, 'symbols-900.png') });

    const download = page.waitForEvent('download');
    await button('Export CSV').click();
    const csvPath = join(shots, 'symbols.csv');
    await (await download).saveAs(csvPath);
    const csv = await readFile(csvPath, 'utf8');
    expect(csv).toBe(
      'address,name,description\r\nI:0/0,START_PB,"Start, ""green"" button"\r\nQ:0/0,MOTOR,Motor 1 run ✓\r\n',
    );

    // Both symbols cleared, then the file brings the same table back.
    await selectInstruction('I:0/0');
    await nameSelected('', '');
    await selectInstruction('Q:0/0');
    await nameSelected('', '');
    await expect.poll(() => drawnText('MOTOR')).toBe(0);
    const chooser = page.waitForEvent('filechooser');
    await button('Import CSV…').click();
    await (await chooser).setFiles(csvPath);
    await expect.poll(symbolRows).toEqual(full);

    // A broken file changes nothing and names its line.
    const broken = join(shots, 'broken.csv');
    await writeFile(broken, 'address,name,description\r\nI:0/1,A,\r\nI:0/1,B,\r\n');
    const again = page.waitForEvent('filechooser');
    await button('Import CSV…').click();
    await (await again).setFiles(broken);
    await expect
      .poll(() => page.locator('.symbol-message').textContent())
      .toBe('broken.csv: line 3: the address "I:0/1" is already on line 2');
    expect(await symbolRows()).toEqual(full);
  });
});
