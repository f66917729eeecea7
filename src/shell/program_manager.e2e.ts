import { beforeAll, beforeEach, describe, expect, test } from 'vitest';
import { readFile } from 'node:fs/promises';
import type { Dialog, Page } from 'playwright-core';
import type { LadderProgram } from '../core_facade/records';
import { chromiumSession } from '../testing/chromium';
import { generatedProgram } from '../testing/generated_program';
import { serveSourcePage } from '../testing/page_server';

// The program manager in Chromium as the frame mounts it: the page's core, the real IndexedDB
// store and the theme; real presses, keys, focus, the confirmation and the download.

const session = chromiumSession(() => serveSourcePage('src/shell/harness/program_manager_harness.html'));
let page: Page;
let databaseCount = 0;
let pageUrl = '';

const demo: LadderProgram = {
  name: 'Branch Demo',
  cycleTime: 100,
  rungs: [{ id: 'rung-demo-1', enabled: true, series: [{ type: 'contact', contactType: 'NO', address: 'I:0/0' }] }],
};

async function openPage(): Promise<void> {
  await page.goto(pageUrl);
  await page.waitForFunction(() => window.managerHarness !== undefined);
}
const loadIntoEditor = (program: LadderProgram) => page.evaluate((p) => window.managerHarness.load(p), program);
const rows = () =>
  page.$$eval('.list-item', (items) =>
    items.map((item) => [item.querySelector('.item-name')!.className, item.textContent]),
  );
const button = (text: string) => page.getByRole('button', { name: text, exact: true });
const box = async (selector: string) => (await page.locator(selector).boundingBox())!;

beforeAll(async () => {
  page = await session.browser.newPage({ viewport: { width: 1200, height: 800 }, acceptDownloads: true });
});

beforeEach(async () => {
  databaseCount += 1;
  pageUrl = `${session.site.url}?db=manager-e2e-${databaseCount}`;
  await openPage();
  await loadIntoEditor(demo);
});

describe('the program manager in Chromium', () => {
  test('save, restart, load and export: the file holds exactly the saved document', async () => {
    await button('📁 Programs').click();
    await expect.poll(() => page.textContent('.empty-list')).toBe('No programs saved');
    await button('Save Current').click();
    await expect.poll(rows).toEqual([['item-name active', 'Branch Demo✏️🗑️']]);
    const saved = await page.evaluate(() => window.managerHarness.document());

    await openPage(); // a restart: the editor is empty, the store is not
    await button('📁 Programs').click();
    await expect.poll(rows).toEqual([['item-name', 'Branch Demo']]);
    await page.locator('.list-item').click();
    await expect.poll(rows).toEqual([['item-name active', 'Branch Demo✏️🗑️']]);

    const [download] = await Promise.all([page.waitForEvent('download'), button('Export File').click()]);
    expect(download.suggestedFilename()).toBe('branch_demo.json');
    const file = await readFile(await download.path(), 'utf8');
    expect(file).toBe(saved);
    expect(file.startsWith('{\n  "name"')).toBe(true);
    expect(file.endsWith('}')).toBe(true);
    await expect.poll(() => page.locator('.program-list-dropdown').count()).toBe(1);
  });

  test('a program of 10,000 rungs goes through save, list, load and export whole', async () => {
    // Each step stores, reads or writes some 9 MB: give it the time a loaded machine needs.
    const heavy = { timeout: 120_000 };
    await loadIntoEditor(generatedProgram(10_000));
    await button('📁 Programs').click();
    await button('Save Current').click();
    await expect.poll(rows, heavy).toEqual([['item-name active', 'Generated✏️🗑️']]);
    const saved = (await page.evaluate(() => window.managerHarness.document()))!;
    expect(saved.length).toBeGreaterThan(8 << 20); // beyond what the reader once refused

    await openPage();
    await button('📁 Programs').click();
    await expect.poll(rows, heavy).toEqual([['item-name', 'Generated']]);
    await page.locator('.list-item').click();
    await expect.poll(rows, heavy).toEqual([['item-name active', 'Generated✏️🗑️']]);
    expect(await page.evaluate(() => window.managerHarness.program()?.rungs.length)).toBe(10_000);

    const [download] = await Promise.all([page.waitForEvent('download', heavy), button('Export File').click()]);
    expect(download.suggestedFilename()).toBe('generated.json');
    expect(await readFile(await download.path(), 'utf8')).toBe(saved);
  }, 300_000);

  test('rename by keyboard: the field has the focus and the name; Enter renames the row', async () => {
    await button('📁 Programs').click();
    await button('Save Current').click();
    await button('✏️').click();
    expect(await page.evaluate(() => document.activeElement?.matches('.rename-dialog input'))).toBe(true);
    expect(await page.inputValue('.rename-dialog input')).toBe('Branch Demo');
    await page.keyboard.press('Control+A');
    await page.keyboard.type('Motor #2 (test)');
    await page.keyboard.press('Enter');
    await expect.poll(() => page.locator('.rename-dialog').count()).toBe(0);
    await expect.poll(rows).toEqual([['item-name active', 'Motor #2 (test)✏️🗑️']]);
    expect(await page.evaluate(() => window.managerHarness.program()?.name)).toBe('Motor #2 (test)');
  });

  test('delete asks first: declined keeps the row, accepted removes it', async () => {
    await button('📁 Programs').click();
    await button('Save Current').click();
    await expect.poll(rows).toHaveLength(1);
    for (const accept of [false, true]) {
      const asked: string[] = [];
      const answer = (dialog: Dialog) => {
        asked.push(`${dialog.type()}: ${dialog.message()}`);
        void (accept ? dialog.accept() : dialog.dismiss());
      };
      page.once('dialog', answer);
      await button('🗑️').click();
      expect(asked).toEqual(['confirm: Are you sure you want to delete this program?']);
      await expect.poll(rows).toHaveLength(accept ? 0 : 1);
    }
    await expect.poll(() => page.textContent('.empty-list')).toBe('No programs saved');
  });

  test('a rename or delete that the database refuses says why and changes nothing', async () => {
    await button('📁 Programs').click();
    await button('Save Current').click();
    await expect.poll(rows).toEqual([['item-name active', 'Branch Demo✏️🗑️']]);
    // The database refuses every write and delete, as a read-only medium does.
    await page.evaluate(() => {
      const refuse = () => {
        throw new DOMException('the medium is read-only', 'ReadOnlyError');
      };
      const store = IDBObjectStore.prototype as unknown as Record<string, unknown>;
      store.put = refuse;
      store.delete = refuse;
    });
    await button('✏️').click();
    await page.keyboard.press('Control+A');
    await page.keyboard.type('Pump');
    await page.keyboard.press('Enter');
    await expect
      .poll(() => page.locator('.store-failure span').textContent())
      .toBe('The program was not renamed: the medium is read-only');
    // The dialog stays open with the text, and nothing was renamed.
    expect(await page.inputValue('.rename-dialog input')).toBe('Pump');
    expect(await rows()).toEqual([['item-name active', 'Branch Demo✏️🗑️']]);
    expect(await page.evaluate(() => window.managerHarness.program()?.name)).toBe('Branch Demo');
    await button('Cancel').click();

    page.once('dialog', (dialog) => void dialog.accept());
    await button('🗑️').click();
    await expect
      .poll(() => page.locator('.store-failure span').textContent())
      .toBe('The program was not deleted: the medium is read-only');
    expect(await rows()).toEqual([['item-name active', 'Branch Demo✏️🗑️']]);
    // The entry is still there after a restart.
    await openPage();
    await button('📁 Programs').click();
    await expect.poll(rows).toEqual([['item-name', 'Branch Demo']]);
  });

  test('a new program from a blank text is "Untitled Program", stored and current', async () => {
    await button('📁 Programs').click();
    await button('+ New').click();
    expect(await page.evaluate(() => document.activeElement?.matches('.rename-dialog input'))).toBe(true);
    await page.keyboard.type('   ');
    await page.keyboard.press('Enter');
    await expect.poll(rows).toEqual([['item-name active', 'Untitled Program✏️🗑️']]);
    // The core's new-program template under the name: members in the template's own order.
    const program = (await page.evaluate(() => window.managerHarness.program()))!;
    expect(Object.keys(program)).toEqual(['name', 'rungs', 'cycleTime']);
    expect(program).toEqual({
      name: 'Untitled Program',
      rungs: [{ id: expect.stringMatching(/^rung-\d+$/), enabled: true, series: [] }],
      cycleTime: 100,
    });
  });

  test('the drop-down hangs 8px under the button, right-aligned; a dialog sits in the middle of the window', async () => {
    await button('📁 Programs').click();
    const manager = await box('.program-manager');
    const dropDown = await box('.program-list-dropdown');
    expect(dropDown.width).toBe(280);
    expect(dropDown.y).toBeCloseTo(manager.y + manager.height + 8, 0);
    expect(dropDown.x + dropDown.width).toBeCloseTo(manager.x + manager.width, 0);
    await button('+ New').click();
    const dialog = await box('.rename-dialog');
    expect(dialog.width).toBe(320);
    expect(dialog.x + dialog.width / 2).toBeCloseTo(600, 0);
    expect(dialog.y + dialog.height / 2).toBeCloseTo(400, 0);
  });

  test('presses: inside a dialog keep the drop-down; on the canvas close it and leave the dialog', async () => {
    await button('📁 Programs').click();
    await button('+ New').click();
    await page.locator('.rename-dialog h4').click();
    expect(await page.locator('.program-list-dropdown').count()).toBe(1);
    await page.mouse.click(100, 500);
    await expect.poll(() => page.locator('.program-list-dropdown').count()).toBe(0);
    expect(await page.locator('.rename-dialog').count()).toBe(1);
    expect(await button('📁 Programs').count()).toBe(1);
  });
});
