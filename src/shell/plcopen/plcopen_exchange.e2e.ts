import { beforeAll, beforeEach, describe, expect, test } from 'vitest';
import { readFile, writeFile, mkdtemp } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { branchDemo } from '../../testing/branch_demo';
import { generatedProgram } from '../../testing/generated_program';
import { chromiumSession } from '../../testing/chromium';
import { serveSourcePage } from '../../testing/page_server';

// PLCopen XML in Chromium through the program manager as the frame mounts it: the file read into
// the core a chunk at a time, the core's rules and writer, the real store and the real download
// and file chooser.

const session = chromiumSession(() => serveSourcePage('src/shell/harness/program_manager_harness.html'));
let page: Page;
let databaseCount = 0;
let folder = '';

const button = (text: string) => page.getByRole('button', { name: text, exact: true });

async function exportXml(): Promise<{ name: string; text: string }> {
  const [download] = await Promise.all([page.waitForEvent('download'), button('Export PLCopen XML…').click()]);
  return { name: download.suggestedFilename(), text: await readFile(await download.path(), 'utf8') };
}

async function openFile(name: string, text: string): Promise<void> {
  const path = join(folder, name);
  await writeFile(path, text);
  await page.setInputFiles('.program-manager input[type=file]', path);
}

beforeAll(async () => {
  page = await session.browser.newPage({ viewport: { width: 1200, height: 800 }, acceptDownloads: true });
  folder = await mkdtemp(join(tmpdir(), 'rungwerk-plcopen-'));
});

beforeEach(async () => {
  databaseCount += 1;
  // One fixed clock: the file header's time stamp is the only thing that would differ.
  await page.clock.setFixedTime(new Date('2026-12-15T20:00:00Z'));
  await page.goto(`${session.site.url}?db=plcopen-e2e-${databaseCount}`);
  await page.waitForFunction(() => window.managerHarness !== undefined);
  await page.evaluate((program) => window.managerHarness.load(program), branchDemo);
  await button('📁 Programs').click();
});

describe('PLCopen XML in Chromium', () => {
  test('export, open the file, export again: the same bytes, and the same program', async () => {
    const before = await page.evaluate(() => window.managerHarness.document());
    const first = await exportXml();
    expect(first.name).toBe('branch_demo.xml');
    expect(
      first.text.startsWith(
        '<?xml version="1.0" encoding="utf-8"?>\n<project xmlns="http://www.plcopen.org/xml/tc6_0201"',
      ),
    ).toBe(true);
    expect(await page.textContent('.exchange-note')).toBe(
      '1 AND branch exported as its paths in series for other tools',
    );

    await page.evaluate(() => window.managerHarness.load({ name: 'Other', cycleTime: 100, rungs: [] }));
    await openFile(first.name, first.text);
    await expect.poll(() => page.evaluate(() => window.managerHarness.document())).toBe(before);
    expect(await page.locator('.open-file-message').count()).toBe(0);

    const second = await exportXml();
    expect(second.text).toBe(first.text);
  });

  test('a file of megabytes, which the browser reads in many chunks, opens as the program it was', async () => {
    await page.evaluate((program) => window.managerHarness.load(program), generatedProgram(600));
    const before = await page.evaluate(() => window.managerHarness.document());
    const exported = await exportXml();
    expect(exported.text.length).toBeGreaterThan(4 * 2 ** 20);
    await page.evaluate(() => window.managerHarness.load({ name: 'Other', cycleTime: 100, rungs: [] }));
    await openFile(exported.name, exported.text);
    await expect.poll(() => page.evaluate(() => window.managerHarness.document())).toBe(before);
    expect(await page.locator('.open-file-message').count()).toBe(0);
  });

  test('a project with several POUs offers the ladder ones and lists what was not imported', async () => {
    const before = await page.evaluate(() => window.managerHarness.document());
    const text = await readFile('src/exchange/testdata/tall_rail.xml', 'utf8');
    const choices = () => page.locator('.pou-choice .list-item').allTextContents();
    // Cancelled, the choice changes nothing; the same file opened again is offered again.
    await openFile('conveyor.xml', text);
    await expect.poll(choices).toEqual(['Conveyor', 'Helper (ST): not importable']);
    await page.locator('.pou-choice').getByRole('button', { name: 'Cancel' }).click();
    await expect.poll(choices).toEqual([]);
    expect(await page.evaluate(() => window.managerHarness.document())).toBe(before);
    await openFile('conveyor.xml', text);
    await expect.poll(choices).toEqual(['Conveyor', 'Helper (ST): not importable']);
    await page.locator('.pou-choice .list-item', { hasText: 'Conveyor' }).click();
    await expect.poll(() => page.evaluate(() => window.managerHarness.program()?.name)).toBe('Conveyor');
    expect(await page.evaluate(() => window.managerHarness.program()?.rungs.length)).toBe(3);
    expect(await page.textContent('.exchange-note')).toBe(
      'Not imported from conveyor.xml: POU Helper (ST); label (localId 90).',
    );
  });

  test('bad files say what and where and change nothing', async () => {
    const before = await page.evaluate(() => window.managerHarness.document());
    const cases: [string, string, string][] = [
      ['words.xml', 'not xml at all', 'Cannot open words.xml. not XML'],
      ['other.xml', '<project xmlns="urn:other"/>', 'Cannot open other.xml. not a PLCopen XML file'],
      [
        'deep.xml',
        '<a>'.repeat(100) + '</a>'.repeat(100),
        'Cannot open deep.xml. elements are nested deeper than 64 levels',
      ],
      // The streaming parser stops at the page's own bound, long before the file's end.
      [
        'deeper.xml',
        '<a>'.repeat(100_000) + '</a>'.repeat(100_000),
        'Cannot open deeper.xml. elements are nested deeper than 64 levels',
      ],
      ['wide.xml', `<a b="${'x'.repeat(2 * 1024 * 1024)}"/>`, 'attribute b of <a> is larger than'],
      ['entity.xml', '<!DOCTYPE a [<!ENTITY x "y">]><a>&x;</a>', 'Cannot open entity.xml. a document type declaration'],
    ];
    for (const [name, text, message] of cases) {
      await openFile(name, text);
      await expect.poll(() => page.textContent('.open-file-message')).toContain(message);
      expect(await page.evaluate(() => window.managerHarness.document())).toBe(before);
    }
  });
});
