import { beforeAll, beforeEach, describe, expect, test } from 'vitest';
import { readFile, truncate, writeFile } from 'node:fs/promises';
import type { BrowserContext, Page } from 'playwright-core';
import { chromiumSession } from '../testing/chromium';
import { drag, type Point } from '../testing/pointer_drag';
import { appPage, serveBuiltPage } from '../testing/page_server';
import { boxCentre, plateOf, toolItem } from '../testing/page_points';

// Editing as in a desktop editor, on the real page in Chromium: undo and redo, rungs selected by
// their badge, keys, the clipboard and opening a file, with real keys, pointer and file chooser.

const session = chromiumSession(() => serveBuiltPage(appPage));
let context: BrowserContext;
let page: Page;
const pageErrors: string[] = [];

const plates = () => page.locator('g.element-plate').count();
const rungCount = () => page.locator('svg text.ladder-rung-number').count();
const button = (name: string) => page.getByRole('button', { name, exact: true });
const badge = async (rungIdx: number) =>
  boxCentre((await page.locator('svg text.ladder-rung-number').nth(rungIdx).boundingBox())!);
const clickAt = (point: Point) => page.mouse.click(point.x, point.y);

/** The rung (by its badge) that holds the drawn address, for each address. */
const rungsOf = (addresses: readonly string[]) =>
  page.evaluate((wanted) => {
    const badges = [...document.querySelectorAll('svg text.ladder-rung-number')].map((b) => b.getBoundingClientRect());
    return wanted.map((address) => {
      const label = [...document.querySelectorAll('svg text')].find((t) => t.textContent === address);
      if (label === undefined) return -1;
      const y = label.getBoundingClientRect().y;
      // The last badge whose band starts above the label: bands are drawn top to bottom.
      const bandTops = badges.map((b, i) => (i === 0 ? 0 : (badges[i - 1]!.y + b.y) / 2));
      return bandTops.filter((top) => top <= y).length - 1;
    });
  }, addresses);

beforeAll(async () => {
  context = await session.browser.newContext({ viewport: { width: 1200, height: 800 }, acceptDownloads: true });
  page = await context.newPage();
  page.on('pageerror', (error) => pageErrors.push(error.message));
});

beforeEach(async () => {
  await page.goto(session.site.url);
  await page.waitForSelector('svg text.ladder-rung-number');
});

describe('undo and redo', () => {
  test('a dropped tool goes with Ctrl+Z and comes back with Ctrl+Y; the buttons name the action', async () => {
    expect(await button('↶').isDisabled()).toBe(true);
    expect(await button('↷').isDisabled()).toBe(true);
    const before = await plates();
    const tool = await toolItem(page, 'NO Contact');
    const rung4 = await plateOf(page, 'Q:0/5');
    await drag(page, tool, { x: rung4.x - 30, y: rung4.y - 30 });
    await expect.poll(plates).toBe(before + 1);
    expect(await button('↶').getAttribute('title')).toBe('Undo Add Element (Ctrl+Z)');

    await page.keyboard.press('Control+z');
    await expect.poll(plates).toBe(before);
    expect(await button('↶').isDisabled()).toBe(true);
    expect(await button('↷').getAttribute('title')).toBe('Redo Add Element (Ctrl+Y)');
    await page.keyboard.press('Control+y');
    await expect.poll(plates).toBe(before + 1);
    // Ctrl+Shift+Z redoes too, with something to redo.
    await page.keyboard.press('Control+z');
    await expect.poll(plates).toBe(before);
    await page.keyboard.press('Control+Shift+z');
    await expect.poll(plates).toBe(before + 1);
    expect(await button('↷').isDisabled()).toBe(true);
    await button('↶').click();
    await expect.poll(plates).toBe(before);
    await button('↷').click();
    await expect.poll(plates).toBe(before + 1);
  });

  test('typing into one panel field is one step; keys do not act in the field', async () => {
    await clickAt(await plateOf(page, 'I:0/0'));
    const field = page.locator('.config-panel input[type="text"]').first();
    await field.click();
    await field.press('End');
    await page.keyboard.type('AB');
    await expect.poll(() => page.locator('svg text:text-is("I:0/0AB")').count()).toBe(1);
    // Backspace edits the text, not the program.
    await page.keyboard.press('Backspace');
    await expect.poll(() => page.locator('svg text:text-is("I:0/0A")').count()).toBe(1);
    expect(await rungCount()).toBe(4);
    await page.keyboard.press('Escape');
    expect(await page.locator('.config-panel').isVisible()).toBe(false);
    await page.keyboard.press('Control+z');
    await expect.poll(() => page.locator('svg text:text-is("I:0/0")').count()).toBe(1);
    expect(await button('↶').isDisabled()).toBe(true);
  });
});

describe('the selection through undo and redo', () => {
  test('a selected rung and a selected instruction follow their records when undo and redo move them', async () => {
    // The rung: moved down, back up by Ctrl+Z, down again by Ctrl+Y; Delete then takes that very rung.
    const rung1 = await badge(0);
    await page.mouse.click(rung1.x, rung1.y);
    await page.keyboard.press('Escape');
    await page.mouse.click(rung1.x, rung1.y);
    await page.keyboard.press('Alt+ArrowDown');
    await expect.poll(() => rungsOf(['I:0/0', 'I:0/1'])).toEqual([1, 0]);
    await page.keyboard.press('Control+z');
    await expect.poll(() => rungsOf(['I:0/0', 'I:0/1'])).toEqual([0, 1]);
    await page.keyboard.press('Alt+ArrowDown');
    await expect.poll(() => rungsOf(['I:0/0', 'I:0/1'])).toEqual([1, 0]);
    await page.keyboard.press('Control+z');
    await expect.poll(() => rungsOf(['I:0/0', 'I:0/1'])).toEqual([0, 1]);
    await page.keyboard.press('Control+y');
    await expect.poll(() => rungsOf(['I:0/0', 'I:0/1'])).toEqual([1, 0]);
    await page.keyboard.press('Delete');
    await expect.poll(rungCount).toBe(3);
    expect(await rungsOf(['I:0/0', 'I:0/1'])).toEqual([-1, 0]);
    await page.keyboard.press('Control+z');
    await expect.poll(rungCount).toBe(4);

    // The instruction: its rung dragged to the top and back by Ctrl+Z; the panel still shows it
    // and Delete removes it, not what now stands at its old place.
    await clickAt(await plateOf(page, 'I:0/9'));
    expect(await page.locator('.config-panel input[type="text"]').first().inputValue()).toBe('I:0/9');
    const before = await rungsOf(['I:0/9']);
    await drag(page, await badge(before[0]!), await badge(0));
    await expect.poll(() => rungsOf(['I:0/9'])).toEqual([0]);
    await page.keyboard.press('Control+z');
    await expect.poll(() => rungsOf(['I:0/9'])).toEqual(before);
    await page.keyboard.press('Control+y');
    await expect.poll(() => rungsOf(['I:0/9'])).toEqual([0]);
    expect(await page.locator('.config-panel input[type="text"]').first().inputValue()).toBe('I:0/9');
    const count = await plates();
    await page.keyboard.press('Delete');
    await expect.poll(plates).toBe(count - 1);
    expect(await rungsOf(['I:0/9', 'I:0/0', 'I:0/1'])).toEqual([-1, 2, 1]);
    expect(pageErrors).toEqual([]);
  });

  test('taking back a change made in the panel keeps the panel on that instruction', async () => {
    await clickAt(await plateOf(page, 'I:0/0'));
    const field = page.locator('.config-panel input[type="text"]').first();
    await field.click();
    await field.press('End');
    await page.keyboard.type('Z');
    await expect.poll(() => page.locator('svg text:text-is("I:0/0Z")').count()).toBe(1);
    await button('↶').click();
    await expect.poll(() => page.locator('svg text:text-is("I:0/0")').count()).toBe(1);
    expect(await field.inputValue()).toBe('I:0/0');
    await button('↷').click();
    await expect.poll(() => field.inputValue()).toBe('I:0/0Z');
    // The panel still edits the instruction it shows: Delete removes it and nothing else.
    const count = await plates();
    await page.getByRole('button', { name: 'Delete', exact: true }).click();
    await expect.poll(plates).toBe(count - 1);
    expect(await page.locator('svg text:text-is("I:0/0Z")').count()).toBe(0);
    expect(pageErrors).toEqual([]);
  });
});

describe('rungs', () => {
  test('a badge click selects the rung and opens its menu; Delete, Alt+arrows and the menu edit it', async () => {
    const rung1 = await badge(0);
    await page.mouse.click(rung1.x, rung1.y);
    expect(await page.locator('.rung-menu').isVisible()).toBe(true);
    await page.screenshot({ path: '/tmp/rungwerk-rung-menu-1200.png' });
    await page.keyboard.press('Alt+ArrowDown');
    await expect.poll(() => rungsOf(['I:0/0', 'I:0/1'])).toEqual([1, 0]);
    // The moved rung stays selected, its menu is gone, and the header marks the program as modified.
    expect(await page.locator('.rung-menu').count()).toBe(0);
    expect(await page.locator('.header .modified-marker').textContent()).toBe('• Branch Demo');
    await page.screenshot({ path: '/tmp/rungwerk-rung-moved-1200.png' });
    await page.setViewportSize({ width: 800, height: 700 });
    await page.screenshot({ path: '/tmp/rungwerk-rung-moved-800.png' });
    await page.setViewportSize({ width: 1200, height: 800 });
    await page.keyboard.press('Delete');
    await expect.poll(rungCount).toBe(3);
    await expect.poll(() => rungsOf(['I:0/0'])).toEqual([-1]);
    await page.keyboard.press('Control+z');
    await expect.poll(rungCount).toBe(4);
    await page.keyboard.press('Control+z');
    await expect.poll(() => rungsOf(['I:0/0', 'I:0/1'])).toEqual([0, 1]);

    const rung4 = await badge(3);
    await page.mouse.click(rung4.x, rung4.y);
    await page.getByRole('menuitem', { name: 'Insert rung above' }).click();
    await expect.poll(rungCount).toBe(5);
    expect(await rungsOf(['I:0/9'])).toEqual([4]);
    expect(pageErrors).toEqual([]);
  });

  test('dragging a badge onto another rung moves the rung there', async () => {
    await drag(page, await badge(0), await badge(2));
    await expect.poll(() => rungsOf(['I:0/1', 'I:0/0', 'I:0/9'])).toEqual([0, 2, 3]);
    await drag(page, await badge(3), await badge(0));
    await expect.poll(() => rungsOf(['I:0/9', 'I:0/1', 'I:0/0'])).toEqual([0, 1, 3]);
  });

  test('the last rung deleted leaves an empty program; Ctrl+D duplicates below', async () => {
    for (let left = 4; left > 0; left--) {
      const first = await badge(0);
      await page.mouse.click(first.x, first.y);
      await page.keyboard.press('Delete');
      await expect.poll(rungCount).toBe(left - 1);
    }
    expect(await plates()).toBe(0);
    await page.keyboard.press('Control+z');
    await expect.poll(rungCount).toBe(1);
    const only = await badge(0);
    await page.mouse.click(only.x, only.y);
    await page.keyboard.press('Control+d');
    await expect.poll(rungCount).toBe(2);
    expect(await page.locator('svg text:text-is("Q:0/5")').count()).toBe(2);
  });
});

describe('keys of the frame', () => {
  const shownAddress = () => page.locator('.config-panel input[type="text"]').first().inputValue();

  test('Ctrl+S saves from within a panel field, and Ctrl+O opens the program list', async () => {
    await clickAt(await plateOf(page, 'I:0/0'));
    await page.locator('.config-panel input[type="text"]').first().fill('I:7/2');
    expect(await page.locator('.header .modified-marker').count()).toBe(1);
    await page.keyboard.press('Control+s');
    await expect.poll(() => page.locator('.header .modified-marker').count()).toBe(0);
    expect(await page.locator('.program-list-dropdown').count()).toBe(0);
    await page.keyboard.press('Escape');
    await page.keyboard.press('Control+o');
    await page.locator('.program-list-dropdown').waitFor();
    expect(await page.locator('.list-item .item-name.active').textContent()).toBe('Branch Demo');
    expect(await button('📁 Programs').count()).toBe(0);
    expect(await button('✕ Close').getAttribute('title')).toBe('Programs (Ctrl+O)');
  });

  test('the arrow keys move the selection along a rung and between rungs; without one they scroll', async () => {
    await clickAt(await plateOf(page, 'I:0/0'));
    expect(await shownAddress()).toBe('I:0/0');
    await page.keyboard.press('ArrowRight');
    await expect.poll(shownAddress).toBe('Q:0/0');
    await page.keyboard.press('ArrowDown');
    // The element at the same index of rung 2: its branch.
    await expect.poll(() => page.locator('.config-panel').textContent()).not.toContain('Q:0/0');
    await page.keyboard.press('ArrowUp');
    await expect.poll(shownAddress).toBe('Q:0/0');
    await page.keyboard.press('ArrowLeft');
    await expect.poll(shownAddress).toBe('I:0/0');

    await page.setViewportSize({ width: 1200, height: 420 });
    await page.keyboard.press('Escape');
    const canvas = page.locator('.canvas-container');
    const box = (await canvas.boundingBox())!;
    await page.mouse.click(box.x + 20, box.y + box.height - 20);
    expect(await canvas.evaluate((element) => element.scrollTop)).toBe(0);
    await page.keyboard.press('ArrowDown');
    await expect.poll(() => canvas.evaluate((element) => element.scrollTop)).toBeGreaterThan(0);
    await page.setViewportSize({ width: 1200, height: 800 });
  });
});

describe('the clipboard', () => {
  test('a copied rung pastes below the selected rung; foreign text pastes nothing and says why', async () => {
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    const rung1 = await badge(0);
    await page.mouse.click(rung1.x, rung1.y);
    await page.keyboard.press('Escape');
    await page.mouse.click(rung1.x, rung1.y);
    await page.keyboard.press('Control+c');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    expect(JSON.parse(copied)).toMatchObject({
      id: 'rung-demo-1',
      series: [{ address: 'I:0/0' }, { address: 'Q:0/0' }],
    });
    await page.keyboard.press('Control+v');
    await expect.poll(rungCount).toBe(5);
    expect(await rungsOf(['I:0/1'])).toEqual([2]);
    expect(await page.locator('svg text:text-is("I:0/0")').count()).toBe(2);

    // An instruction copied from the panel's selection goes after the selected instruction.
    await clickAt(await plateOf(page, 'I:0/9'));
    await page.keyboard.press('Control+x');
    await expect.poll(() => page.locator('svg text:text-is("I:0/9")').count()).toBe(0);
    await clickAt(await plateOf(page, 'I:0/1'));
    await page.keyboard.press('Control+v');
    await expect.poll(() => rungsOf(['I:0/9'])).toEqual([2]);

    await page.evaluate(() => navigator.clipboard.writeText('just some words'));
    await page.keyboard.press('Escape');
    const count = await plates();
    await page.keyboard.press('Control+v');
    await expect
      .poll(() => page.locator('.footer .edit-notice').textContent())
      .toContain('The clipboard holds no instruction or rung');
    expect(await plates()).toBe(count);
  });
});

describe('opening a file', () => {
  const openFile = async (files: string | { name: string; mimeType: string; buffer: Buffer }) => {
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), button('Open File…').click()]);
    expect(chooser.isMultiple()).toBe(false);
    await chooser.setFiles(files);
  };
  const exportFile = async () => {
    const [download] = await Promise.all([page.waitForEvent('download'), button('Export File').click()]);
    return readFile(await download.path());
  };

  test('an exported file opens again as a new stored program and exports byte-identical', async () => {
    await clickAt(await plateOf(page, 'I:0/0'));
    await page.locator('.config-panel input[type="text"]').first().fill('I:7/7 ✓ "q"');
    await button('📁 Programs').click();
    const first = await exportFile();
    const path = '/tmp/rungwerk-open-file-e2e.json';
    await writeFile(path, first);
    // Another program in the editor, then the file opened.
    await page.keyboard.press('Control+z');
    await openFile(path);
    await expect.poll(() => page.locator('svg text:text-is(\'I:7/7 ✓ "q"\')').count()).toBe(1);
    expect(await page.locator('.list-item .item-name.active').textContent()).toBe('Branch Demo');
    expect(await button('↶').isDisabled()).toBe(true);
    expect((await exportFile()).equals(first)).toBe(true);
    await page.screenshot({ path: '/tmp/rungwerk-open-file-1200.png' });
  });

  test("a broken or foreign file changes nothing and shows the reader's reason with line and column", async () => {
    await button('📁 Programs').click();
    const rows = await page.locator('.list-item').count();
    await openFile({
      name: 'broken.json',
      mimeType: 'application/json',
      buffer: Buffer.from('{\n  "name": "x",\n  "rungs": [}\n'),
    });
    await expect
      .poll(() => page.locator('.open-file-message').textContent())
      .toBe(
        'Cannot open broken.json. The file is not a program that can be opened: line 3, column 13: expected a value',
      );
    await openFile({ name: 'foreign.json', mimeType: 'application/json', buffer: Buffer.from('{"hello": "world"}') });
    await expect.poll(() => page.locator('.open-file-message').textContent()).toContain('"name" is missing');
    expect(await page.locator('.list-item').count()).toBe(rows);
    expect(await rungCount()).toBe(4);
    // Text that is not UTF-8 (a name in Latin-1) is refused by the reader, not changed into U+FFFD.
    await openFile({
      name: 'latin1.json',
      mimeType: 'application/json',
      buffer: Buffer.concat([
        Buffer.from('{"name": "Gr'),
        Buffer.from([0xfc]),
        Buffer.from('n", "cycleTime": 100, "rungs": []}'),
      ]),
    });
    await expect.poll(() => page.locator('.open-file-message').textContent()).toContain('invalid UTF-8');
    expect(await page.locator('.list-item').count()).toBe(rows);
    // More than the reader takes is refused before it is read (a sparse file: no disk is filled).
    const large = '/tmp/rungwerk-open-file-large.json';
    await writeFile(large, '');
    await truncate(large, 1024 * 1024 * 1024 + 1);
    await openFile(large);
    await expect
      .poll(() => page.locator('.open-file-message').textContent())
      .toBe(
        'Cannot open rungwerk-open-file-large.json: the file is larger than 1024 MiB, the most a program document may hold.',
      );
    expect(await page.locator('.list-item').count()).toBe(rows);
    expect(await rungCount()).toBe(4);
    await page.setViewportSize({ width: 800, height: 700 });
    await page.screenshot({ path: '/tmp/rungwerk-open-file-800.png' });
    await page.setViewportSize({ width: 1200, height: 800 });
  });

  test('a file opened over unsaved changes asks first: Cancel keeps them, Save stores them and opens the file', async () => {
    await clickAt(await plateOf(page, 'I:0/0'));
    await page.locator('.config-panel input[type="text"]').first().fill('I:7/1');
    await button('📁 Programs').click();
    const document = {
      name: 'pump.json',
      mimeType: 'application/json',
      buffer: Buffer.from('{"name": "Pump", "cycleTime": 100, "rungs": []}'),
    };
    await openFile(document);
    expect(await page.locator('.discard-dialog h4').textContent()).toBe('Discard changes to Branch Demo?');
    await button('Cancel').click();
    expect(await page.locator('svg text:text-is("I:7/1")').count()).toBe(1);
    expect(await page.locator('.header .modified-marker').textContent()).toBe('• Branch Demo');

    await openFile(document);
    await button('Save').click();
    await expect.poll(() => page.locator('.list-item .item-name.active').textContent()).toBe('Pump');
    expect(await page.locator('.list-item .item-name').allTextContents()).toContain('Branch Demo');
    expect(await rungCount()).toBe(0);
    // The saved edits load again from the store, with nothing asked: nothing is unsaved.
    await page.locator('.list-item', { hasText: 'Branch Demo' }).last().click();
    await expect.poll(() => page.locator('svg text:text-is("I:7/1")').count()).toBe(1);
    expect(await page.locator('.discard-dialog').count()).toBe(0);
  });
});
