import { beforeAll, describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { chromiumSession } from '../../testing/chromium';
import { appPage, serveBuiltPage } from '../../testing/page_server';

// The data drawer on the real page in Chromium: a program with many addresses, opened from a
// file, so that the drawer has far more rows than it shows.

const session = chromiumSession(() => serveBuiltPage(appPage));
let page: Page;

const memoryCount = 80;
// One rung per memory word: a move of N7:<number> onto itself, so that the words are the
// drawer's only memory rows and a scan keeps what they hold.
const manyWords = {
  name: 'Many Words',
  cycleTime: 100,
  rungs: Array.from({ length: memoryCount }, (_, i) => ({
    id: `rung-${i}`,
    enabled: true,
    series: [{ type: 'move', source: `N7:${i}`, destination: `N7:${i}` }],
  })),
};

const drawnAddresses = () => page.locator('.data-drawer .data-address').allInnerTexts();
const memoryRow = (address: string) =>
  page.locator('.data-drawer .data-row', {
    has: page.locator('.data-address', { hasText: new RegExp(`^${address}$`) }),
  });

beforeAll(async () => {
  page = await session.browser.newPage({ viewport: { width: 1200, height: 800 } });
  await page.goto(session.site.url);
  await page.waitForSelector('svg text.ladder-rung-number');
  await page.getByRole('button', { name: '📁 Programs', exact: true }).click();
  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    page.getByRole('button', { name: 'Open File…', exact: true }).click(),
  ]);
  await chooser.setFiles({
    name: 'many.json',
    mimeType: 'application/json',
    buffer: Buffer.from(JSON.stringify(manyWords)),
  });
  await page.locator('.list-item .item-name.active', { hasText: 'Many Words' }).waitFor();
  await page.getByRole('button', { name: 'Data', exact: true }).click();
  await page.locator('.data-drawer').waitFor();
});

describe('the data drawer', () => {
  test('draws only the rows in view, and the others as it scrolls', async () => {
    const first = await drawnAddresses();
    expect(first.length).toBeGreaterThan(0);
    expect(first.length).toBeLessThan(memoryCount);
    expect(first).toContain('N7:0');
    expect(first).not.toContain(`N7:${memoryCount - 1}`);
    await page.locator('.data-drawer-body').evaluate((body) => {
      body.scrollTop = body.scrollHeight;
    });
    await expect.poll(drawnAddresses).toContain(`N7:${memoryCount - 1}`);
    const last = await drawnAddresses();
    expect(last).not.toContain('N7:0');
    expect(last.length).toBeLessThan(memoryCount);
  });

  test('a memory word set in its field holds that value, and a value it cannot take is refused', async () => {
    await page.locator('.data-drawer-body').evaluate((body) => {
      body.scrollTop = 0;
    });
    const field = page.getByRole('textbox', { name: 'Memory N7:3', exact: true });
    await field.fill('42.5');
    await field.press('Enter');
    await expect.poll(() => memoryRow('N7:3').locator('.data-cell').first().innerText()).toBe('42.5');
    await field.fill('not a value');
    await field.press('Enter');
    expect(await field.inputValue()).toBe('42.5');
    // The engine holds it: a scan moves it onto itself and the next word is untouched.
    await page.getByRole('button', { name: 'Step', exact: true }).click();
    await expect.poll(() => page.locator('.footer .status').innerText()).toBe('Status: Paused');
    expect(await memoryRow('N7:3').locator('.data-cell').first().innerText()).toBe('42.5');
    expect(await memoryRow('N7:4').locator('.data-cell').first().innerText()).not.toBe('42.5');
  });

  test('a value typed key by key is taken once, when it is committed', async () => {
    const field = page.getByRole('textbox', { name: 'Memory N7:6', exact: true });
    const shown = () => memoryRow('N7:6').locator('.data-cell').first().innerText();
    const before = await shown();
    await field.click();
    await page.keyboard.press('Control+A');
    // "-" alone is no value: taken key by key it would be refused and the field reset mid-typing.
    await field.pressSequentially('-7');
    expect(await field.inputValue()).toBe('-7');
    expect(await shown()).toBe(before);
    await field.press('Enter');
    await expect.poll(shown).toBe('-7');
  });
});
