import { beforeAll, beforeEach, describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { chromiumSession } from '../../testing/chromium';
import { generatedProgram } from '../../testing/generated_program';
import { serveSourcePage } from '../../testing/page_server';

// Printing and pictures from the program manager in Chromium, as the frame mounts it: the
// buttons beside the exports, and the preparation of a large print, which shows its progress
// and can be cancelled. What lands on paper is checked in the desktop host.

const session = chromiumSession(() => serveSourcePage('src/shell/harness/program_manager_harness.html'));
let page: Page;
let databaseCount = 0;

const button = (text: string) => page.getByRole('button', { name: text, exact: true });

beforeAll(async () => {
  page = await session.browser.newPage({ viewport: { width: 1200, height: 800 }, acceptDownloads: true });
});

beforeEach(async () => {
  databaseCount += 1;
  await page.goto(`${session.site.url}?db=printing-e2e-${databaseCount}`);
  await page.waitForFunction(() => window.managerHarness !== undefined);
  // Counts the prints the page asked for: the browser announces each one before it prints.
  await page.evaluate(() => {
    const counted = window as unknown as { printsAsked: number };
    counted.printsAsked = 0;
    window.addEventListener('beforeprint', () => (counted.printsAsked += 1));
  });
});

const printsAsked = () => page.evaluate(() => (window as unknown as { printsAsked: number }).printsAsked);

describe('printing and pictures in Chromium', () => {
  test('Print… and Export Picture… stand after the export buttons', async () => {
    await page.evaluate((p) => window.managerHarness.load(p), generatedProgram(3));
    await button('📁 Programs').click();
    expect(await page.locator('.list-footer button').allInnerTexts()).toEqual([
      'Save Current',
      'Export File',
      'Export PLCopen XML…',
      'Print…',
      'Export Picture…',
      'Open File…',
    ]);
  });

  test('a print of thousands of rungs shows its progress; Cancel stops it before anything prints', async () => {
    await page.evaluate((p) => window.managerHarness.load(p), generatedProgram(2000));
    await button('📁 Programs').click();
    await button('Print…').click();
    const progress = page.locator('.print-progress');
    await expect.poll(() => progress.count()).toBe(1);
    expect(await progress.locator('h4').innerText()).toBe('Preparing to print');
    await progress.getByRole('button', { name: 'Cancel' }).click();
    await expect.poll(() => progress.count()).toBe(0);
    expect(await page.locator('.print-document').count()).toBe(0);
    expect(await printsAsked()).toBe(0);
  });

  test('Ctrl+P prints: the printed document is all that shows in print, and goes afterwards', async () => {
    await page.evaluate((p) => window.managerHarness.load(p), generatedProgram(30));
    // What print shows, taken when the browser announces the print.
    await page.evaluate(() => {
      window.addEventListener('beforeprint', () => {
        const shown = document.querySelector('.print-document');
        (window as unknown as { printed: unknown }).printed = {
          pages: shown?.querySelectorAll('.printed-page').length,
          rungs: shown?.querySelectorAll('svg.printed-rung').length,
          first: shown?.querySelector('.printed-number')?.textContent,
        };
      });
    });
    await page.keyboard.press('Control+P');
    await expect.poll(printsAsked).toBe(1);
    const printed = await page.evaluate(() => (window as unknown as { printed: Record<string, unknown> }).printed);
    expect(printed.rungs).toBe(30);
    expect(printed.first).toBe(`Page 1 of ${String(printed.pages)}`);
    await expect.poll(() => page.locator('.print-document').count()).toBe(0);
  });
});
