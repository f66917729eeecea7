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
        .map((cell) => cell.querySelector('input')?.value ?? cell.textContent ?? '')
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

    // The address field offers every address the program uses, named or not, and takes a name for its address.
    const field = page.locator('.config-panel input[name="address"]');
    expect(await field.getAttribute('list')).toBe('address-suggestions');
    const options = page.locator('datalist#address-suggestions option');
    expect(await options.count()).toBe(20);
    expect(
      await options.evaluateAll((all) =>
        all.slice(0, 2).map((o) => [o.getAttribute('value'), (o as HTMLOptionElement).label]),
      ),
    ).toEqual([
      ['C4:0', ''],
      ['I:0/0', 'START_PB — Start push button'],
    ]);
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

  test('rename changes every use and the symbol in one step, refuses a name as the new address, and undoes', async () => {
    await selectInstruction('I:0/2');
    await nameSelected('LANE_1', 'First lane');
    await page.locator('.config-panel button.rename-address').click();
    await page.locator('#renameAddress').fill('LANE_1');
    await page.locator('#renameAddress').press('Enter');
    await expect.poll(() => page.locator('.symbol-refusal').textContent()).toBe('"LANE_1" is the name of I:0/2.');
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

  test('rename onto an address in use asks first: Escape keeps both, Merge joins them in one step that undoes', async () => {
    await selectInstruction('I:0/3');
    await nameSelected('LANE_2', '');
    await selectInstruction('I:0/2');
    await nameSelected('LANE_1', 'First lane');
    await page.locator('.config-panel button.rename-address').click();
    await page.locator('#renameAddress').fill('I:0/3');
    await page.locator('#renameAddress').press('Enter');
    const question = page.getByRole('alertdialog', { name: 'Merge I:0/2 into I:0/3?' });
    await question.waitFor();
    expect(await question.locator('p').textContent()).toBe(
      'Every use of I:0/2 becomes I:0/3. I:0/3 keeps its symbol (LANE_2); the symbol of I:0/2 (LANE_1) is dropped.',
    );
    await page.screenshot({ path: join(shots, 'merge-question-1200.png') });
    // The editor's keys do not reach past the question to the selected instruction.
    await page.keyboard.press('Delete');
    expect(await drawnText('I:0/2')).toBe(1);
    expect(await question.count()).toBe(1);

    // Escape answers the question alone: nothing changes, the panel stays and its field has the keys again.
    await page.keyboard.press('Escape');
    await expect.poll(() => question.count()).toBe(0);
    expect(await panelAddress()).toBe('I:0/2');
    await expect.poll(() => page.evaluate(() => document.activeElement?.id)).toBe('renameAddress');
    expect(await drawnText('I:0/2')).toBe(1);
    expect(await drawnText('LANE_1')).toBe(1);

    // Enter again, and the pointer answers "Merge".
    await page.keyboard.press('Enter');
    await question.waitFor();
    const merge = (await question.getByRole('button', { name: 'Merge', exact: true }).boundingBox())!;
    await page.mouse.click(merge.x + merge.width / 2, merge.y + merge.height / 2);
    await expect.poll(() => drawnText('I:0/3')).toBe(2);
    expect(await drawnText('I:0/2')).toBe(0);
    expect(await drawnText('LANE_2')).toBe(2);
    expect(await drawnText('LANE_1')).toBe(0);
    expect(await question.count()).toBe(0);
    // The panel stays on the instruction, now at its new address with the kept symbol.
    expect(await panelAddress()).toBe('I:0/3');
    expect(await page.locator('#symbolName').inputValue()).toBe('LANE_2');
    expect(await button('↶').getAttribute('title')).toBe('Undo Merge Address (Ctrl+Z)');

    // One undo brings both addresses and both symbols back.
    await button('↶').click();
    await expect.poll(() => drawnText('I:0/2')).toBe(1);
    expect(await drawnText('I:0/3')).toBe(1);
    expect(await drawnText('LANE_1')).toBe(1);
    expect(await drawnText('LANE_2')).toBe(1);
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
    await expect
      .poll(async () => (await symbolRows()).slice(0, 3))
      .toEqual(['C4:0|||4', 'I:0/0|START_PB|Start, "green" button|1', 'I:0/1|||2']);
    const full = await symbolRows();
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

  test('names and descriptions are edited in their rows, unused ones too, under the same rules and history', async () => {
    // A symbol kept while unused: I:0/9 named, renamed to I:7/7, and the instruction set back to I:0/9.
    await selectInstruction('I:0/9');
    await nameSelected('SPARE', '');
    await page.locator('.config-panel button.rename-address').click();
    await page.locator('#renameAddress').fill('I:7/7');
    await page.locator('#renameAddress').press('Enter');
    await expect.poll(panelAddress).toBe('I:7/7');
    await page.locator('.config-panel input[name="address"]').fill('I:0/9');
    await page.locator('.config-panel input[name="address"]').press('Enter');
    await expect.poll(() => drawnText('SPARE')).toBe(0);
    await selectInstruction('I:0/0');
    await nameSelected('START_PB', '');

    await button('Symbols').click();
    await page.locator('.symbol-table').waitFor();
    const nameOf = (address: string) => page.getByRole('textbox', { name: `Name of ${address}`, exact: true });
    const descriptionOf = (address: string) =>
      page.getByRole('textbox', { name: `Description of ${address}`, exact: true });

    // A name typed into a used address's row is drawn on the diagram and is one step of the history.
    await nameOf('Q:0/0').click();
    await page.keyboard.type('MOTOR');
    await page.keyboard.press('Enter');
    await expect.poll(() => drawnText('MOTOR')).toBe(1);
    expect(await button('↶').getAttribute('title')).toBe('Undo Symbol (Ctrl+Z)');
    await descriptionOf('Q:0/0').click();
    await page.keyboard.type('Motor 1 run');
    await page.keyboard.press('Tab');
    await page.locator('.symbol-filter').fill('motor');
    await expect.poll(symbolRows).toEqual(['Q:0/0|MOTOR|Motor 1 run|1']);
    await page.locator('.symbol-filter').fill('');

    // A clash is refused with the panel's words; the text stays for correcting, Escape brings the stored one back.
    await nameOf('I:0/1').click();
    await page.keyboard.type('MOTOR');
    await page.keyboard.press('Enter');
    await expect
      .poll(() => page.locator('.symbol-message').textContent())
      .toBe('The name "MOTOR" is already the name of Q:0/0.');
    expect(await nameOf('I:0/1').inputValue()).toBe('MOTOR');
    await nameOf('I:0/1').click();
    await page.keyboard.press('Escape');
    expect(await nameOf('I:0/1').inputValue()).toBe('');
    expect(await drawnText('MOTOR')).toBe(1);

    // The table asks before a merge too; Tab reaches "Merge" and Enter presses it.
    await page
      .locator('.symbol-table .symbol-row', { hasText: 'I:0/0' })
      .getByRole('button', { name: 'Rename…' })
      .click();
    await page.locator('#symbolRenameTo').fill('I:0/1');
    await page.locator('#symbolRenameTo').press('Enter');
    const question = page.getByRole('alertdialog', { name: 'Merge I:0/0 into I:0/1?' });
    await question.waitFor();
    expect(await question.locator('p').textContent()).toBe(
      'Every use of I:0/0 becomes I:0/1. I:0/1 takes the symbol of I:0/0 (START_PB).',
    );
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    await expect.poll(() => drawnText('START_PB')).toBe(2);
    expect(await drawnText('I:0/0')).toBe(0);
    expect(await page.locator('#symbolRenameTo').count()).toBe(0);
    // The panel, open on the instruction since it was named, stays on it at its new address.
    expect(await panelAddress()).toBe('I:0/1');
    await page.locator('.symbol-filter').fill('start');
    await expect.poll(symbolRows).toEqual(['I:0/1|START_PB||12']);

    // The unused symbol's row is edited in place.
    await page.locator('.symbol-filter').fill('I:7/7');
    await expect.poll(symbolRows).toEqual(['I:7/7|SPARE||unused']);
    await descriptionOf('I:7/7').click();
    await page.keyboard.type('Not wired ✓');
    await page.keyboard.press('Enter');
    await expect.poll(symbolRows).toEqual(['I:7/7|SPARE|Not wired ✓|unused']);
    await page.screenshot({ path: join(shots, 'symbols-edit-1200.png') });
    await page.setViewportSize({ width: 900, height: 800 });
    await page.screenshot({ path: join(shots, 'symbols-edit-900.png') });
    // Emptying both of its texts takes it away; undo brings it back.
    await descriptionOf('I:7/7').fill('');
    await descriptionOf('I:7/7').press('Enter');
    await expect.poll(symbolRows).toEqual(['I:7/7|SPARE||unused']);
    await nameOf('I:7/7').fill('');
    await nameOf('I:7/7').press('Enter');
    await expect.poll(symbolRows).toEqual([]);
    await button('↶').click();
    await expect.poll(symbolRows).toEqual(['I:7/7|SPARE||unused']);
  });
});
