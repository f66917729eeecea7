import { beforeAll, describe, expect, test } from 'vitest';
import type { Dialog, Page } from 'playwright-core';
import { chromiumSession } from '../testing/chromium';
import { fireIntervals, intervalPeriods, takeOverIntervals } from '../testing/page_intervals';
import { appPage, serveBuiltPage } from '../testing/page_server';

// The real page in Chromium, as a user meets it.

const session = chromiumSession(() => serveBuiltPage(appPage));
let page: Page;
const pageErrors: string[] = [];

const text = (selector: string) => page.locator(selector).innerText();
const cycle = async () => Number((await text('.footer .cycle')).replace('Cycle: ', ''));
const rungCount = () => page.locator('svg text.ladder-rung-number').count();
const button = (name: string) => page.getByRole('button', { name, exact: true });
const marker = () => page.locator('.modified-marker').allInnerTexts();
const activeRow = () => page.locator('.item-name.active').innerText();
/** Opens the program list unless it is open (a press elsewhere closes it). */
async function openPrograms(): Promise<void> {
  if ((await page.locator('.program-list-dropdown').count()) === 0) await button('📁 Programs').click();
}

beforeAll(async () => {
  page = await session.browser.newPage({ viewport: { width: 1200, height: 800 } });
  await takeOverIntervals(page);
  page.on('pageerror', (error) => pageErrors.push(error.message));
  page.on('console', (message) => {
    // The browser asks for a favicon that the page does not have.
    if (message.type() === 'error' && !message.location().url.endsWith('/favicon.ico')) pageErrors.push(message.text());
  });
  await page.goto(session.site.url);
});

describe('the frame', () => {
  test('starts showing "Branch Demo", stopped', async () => {
    await page.waitForSelector('svg text.ladder-rung-number');
    expect(await text('.header h1')).toBe('RUNGWERK');
    expect(await rungCount()).toBe(4);
    // Every contact and coil address of the demonstration program is drawn.
    const drawn = await page.locator('.canvas-container svg').first().textContent();
    for (const address of ['I:0/0', 'I:0/5', 'I:1/1', 'Q:0/0', 'Q:0/3', 'Q:0/5']) expect(drawn).toContain(address);
    expect(await text('.footer .status')).toBe('Status: Stopped');
    expect(await cycle()).toBe(0);
    expect(await page.locator('.header-controls > button').allInnerTexts()).toEqual([
      '↶',
      '↷',
      'Symbols',
      '+ Add Rung',
      '▶ Start',
    ]);
    expect(await page.locator('.config-panel').isVisible()).toBe(false);
    await page.screenshot({ path: '/tmp/rungwerk-frame-stopped.png' });
  });

  test('"▶ Start" sets a 100 ms timer and scans once per tick', async () => {
    expect(await intervalPeriods(page)).toEqual([]);
    await page.getByRole('button', { name: '▶ Start' }).click();
    await expect.poll(() => text('.footer .status')).toBe('Status: Running');
    expect(await page.locator('.header-controls button.btn-danger').innerText()).toBe('■ Stop');
    expect(await page.locator('.footer .status').getAttribute('class')).toBe('status running');
    expect(await intervalPeriods(page)).toEqual([100]);
    const first = await cycle();
    await fireIntervals(page, 10);
    await expect.poll(cycle).toBe(first + 10);
    await page.screenshot({ path: '/tmp/rungwerk-frame-running.png' });
  });

  test('"+ Add Rung" while running stops the run, adds a rung and keeps the count', async () => {
    await page.getByRole('button', { name: '+ Add Rung' }).click();
    await expect.poll(() => text('.footer .status')).toBe('Status: Stopped');
    const kept = await cycle();
    expect(kept).toBeGreaterThan(0);
    expect(await page.locator('.header-controls button.btn-success').innerText()).toBe('▶ Start');
    expect(await rungCount()).toBe(5);
    // The run's timer is gone, so nothing can count on.
    expect(await intervalPeriods(page)).toEqual([]);
    expect(await cycle()).toBe(kept);
  });

  test('a click on an instruction opens the side panel, a tool click adds to its rung', async () => {
    const plates = await page.locator('g.element-plate').count();
    await page.locator('g.element-plate').first().click();
    expect(await page.locator('.config-panel').isVisible()).toBe(true);
    await page.locator('.tool-item', { hasText: 'NO Contact' }).click();
    // Rung 1 gains the contact; the selected contact is still selected.
    await expect.poll(() => page.locator('g.element-plate').count()).toBe(plates + 1);
    expect(await page.locator('.config-panel').isVisible()).toBe(true);
    expect(pageErrors, pageErrors.join('\n')).toEqual([]);
  });
});

describe('unsaved changes and the program store', () => {
  test('the edits so far are marked; saving clears the mark in the header and the list', async () => {
    expect(await marker()).toEqual(['• Branch Demo']);
    await openPrograms();
    await button('Save Current').click();
    await expect.poll(marker).toEqual([]);
    await expect.poll(activeRow).toBe('Branch Demo');
    await button('+ Add Rung').click();
    await openPrograms();
    await expect.poll(activeRow).toBe('• Branch Demo');
    expect(await marker()).toEqual(['• Branch Demo']);
    await page.screenshot({ path: '/tmp/rungwerk-modified-marker.png' });
    await page.setViewportSize({ width: 800, height: 600 });
    await page.screenshot({ path: '/tmp/rungwerk-modified-marker-narrow.png' });
    await page.setViewportSize({ width: 1200, height: 800 });
  });

  test('reloading with unsaved changes asks first; staying keeps the edits', async () => {
    const asked: string[] = [];
    const stay = (dialog: Dialog) => {
      asked.push(dialog.type());
      void dialog.dismiss();
    };
    page.once('dialog', stay);
    const rungs = await rungCount();
    // The reload is refused, so its navigation never ends: do not wait for it.
    void page.reload().catch(() => undefined);
    await expect.poll(() => asked).toEqual(['beforeunload']);
    expect(await rungCount()).toBe(rungs);
    expect(await marker()).toEqual(['• Branch Demo']);
  });

  test('a save that the database refuses says so in the page and keeps the mark', async () => {
    // The database refuses every write as a full quota does: the write fails with that error.
    await page.evaluate(() => {
      const refuse = () => {
        throw new DOMException('', 'QuotaExceededError');
      };
      const store = IDBObjectStore.prototype as unknown as Record<string, unknown>;
      (window as unknown as { keptWrites: unknown[] }).keptWrites = [store.put, store.add];
      store.put = refuse;
      store.add = refuse;
    });
    try {
      await openPrograms();
      await button('Save Current').click();
      await expect.poll(() => page.locator('.store-failure').count()).toBe(1);
      expect(await page.locator('.store-failure span').innerText()).toBe(
        'The program was not saved: the storage for programs is full',
      );
      expect(await marker()).toEqual(['• Branch Demo']);
      await page.screenshot({ path: '/tmp/rungwerk-store-failure.png' });
      await page.locator('.store-failure button').click();
      expect(await page.locator('.store-failure').count()).toBe(0);
    } finally {
      await page.evaluate(() => {
        const store = IDBObjectStore.prototype as unknown as Record<string, unknown>;
        [store.put, store.add] = (window as unknown as { keptWrites: unknown[] }).keptWrites;
      });
    }
    // Logged as well, for whoever reads the console.
    expect(pageErrors.splice(0)).toEqual(['The program was not saved: the storage for programs is full']);
  });

  test('a rename while running changes only the name: the run, the tables and the selection stay', async () => {
    await page.locator('g.element-plate').first().click();
    expect(await page.locator('.config-panel').isVisible()).toBe(true);
    await button('▶ Start').click();
    await fireIntervals(page, 3);
    const running = await cycle();
    await openPrograms();
    await button('✏️').click();
    await page.keyboard.press('Control+A');
    await page.keyboard.type('Motor #2');
    await page.keyboard.press('Enter');
    await expect.poll(() => page.locator('.rename-dialog').count()).toBe(0);
    await expect.poll(activeRow).toBe('• Motor #2');
    expect(await text('.footer .status')).toBe('Status: Running');
    expect(await intervalPeriods(page)).toEqual([100]);
    await fireIntervals(page, 2);
    await expect.poll(cycle).toBe(running + 2);
    expect(await page.locator('.config-panel').isVisible()).toBe(true);
    expect(await marker()).toEqual(['• Motor #2']);
    await button('■ Stop').click();
  });

  test('a new program over unsaved changes asks first; once discarded it is loaded and stored', async () => {
    await openPrograms();
    await button('+ New').click();
    await page.keyboard.type('Conveyor');
    await page.keyboard.press('Enter');
    // "Motor #2" has unsaved changes: nothing is replaced until the user says so.
    expect(await page.locator('.discard-dialog h4').innerText()).toBe('Discard changes to Motor #2?');
    await page.screenshot({ path: '/tmp/rungwerk-discard-question.png' });
    await page.keyboard.press('Escape');
    expect(await page.locator('.discard-dialog').count()).toBe(0);
    expect(await marker()).toEqual(['• Motor #2']);
    await button('Create').click();
    await button('Discard').click();
    await expect.poll(activeRow).toBe('Conveyor');
    expect(await marker()).toEqual([]);
    expect(await rungCount()).toBe(1);
    expect(pageErrors, pageErrors.join('\n')).toEqual([]);
  });
});
