import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchChromium } from '../diagram/harness/harness_server';
import { framePage, servePages, type PageSite } from './page_site';

// The real page in Chromium, as a user meets it.

let site: PageSite;
let browser: Browser;
let page: Page;
const pageErrors: string[] = [];

const text = (selector: string) => page.locator(selector).innerText();
const cycle = async () => Number((await text('.footer .cycle')).replace('Cycle: ', ''));
const rungCount = () => page.locator('svg text.ladder-rung-number').count();

beforeAll(async () => {
  site = await servePages();
  browser = await launchChromium();
  page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
  page.on('pageerror', (error) => pageErrors.push(error.message));
  page.on('console', (message) => {
    // The browser asks for a favicon that the page does not have.
    if (message.type() === 'error' && !message.location().url.endsWith('/favicon.ico')) pageErrors.push(message.text());
  });
  await page.goto(site.url(framePage));
});

afterAll(async () => {
  await browser?.close();
  await site?.close();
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
    expect(await page.locator('.header-controls > button').allInnerTexts()).toEqual(['↶', '↷', '+ Add Rung', '▶ Start']);
    expect(await page.locator('.config-panel').isVisible()).toBe(false);
    await page.screenshot({ path: '/tmp/rungwerk-frame-stopped.png' });
  });

  test('"▶ Start" runs the scan about ten times a second', async () => {
    await page.getByRole('button', { name: '▶ Start' }).click();
    await expect.poll(() => text('.footer .status')).toBe('Status: Running');
    expect(await page.locator('.header-controls button.btn-danger').innerText()).toBe('■ Stop');
    expect(await page.locator('.footer .status').getAttribute('class')).toBe('status running');
    const first = await cycle();
    const startedAt = Date.now();
    await page.waitForTimeout(2000);
    const rate = ((await cycle()) - first) / ((Date.now() - startedAt) / 1000);
    expect(rate).toBeGreaterThan(7);
    expect(rate).toBeLessThan(12);
    await page.screenshot({ path: '/tmp/rungwerk-frame-running.png' });
  });

  test('"+ Add Rung" while running stops the run, adds a rung and keeps the count', async () => {
    await page.getByRole('button', { name: '+ Add Rung' }).click();
    await expect.poll(() => text('.footer .status')).toBe('Status: Stopped');
    const kept = await cycle();
    expect(kept).toBeGreaterThan(0);
    expect(await page.locator('.header-controls button.btn-success').innerText()).toBe('▶ Start');
    expect(await rungCount()).toBe(5);
    await page.waitForTimeout(500);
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
