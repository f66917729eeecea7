import { beforeEach, describe, expect, test } from 'vitest';
import { readFile } from 'node:fs/promises';
import type { Page } from 'playwright-core';
import type { BranchElement, LadderProgram } from '../core_facade/records';
import { chromiumSession } from '../testing/chromium';
import { dropTargets, openBandPoint, plateOf, toolItem } from '../testing/page_points';
import { serveShippedPage } from '../testing/page_server';
import { drag } from '../testing/pointer_drag';

// Editing by hand in the whole page as the build ships it: the toolbar, real pointer drags on the
// diagram, the properties panel, and the program as the export writes it.

const session = chromiumSession(() => serveShippedPage());
let page: Page;

let errors: string[];

beforeEach(async () => {
  await page?.close();
  page = await session.browser.newPage({ viewport: { width: 1200, height: 800 }, acceptDownloads: true });
  errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.goto(session.site.url);
  await page.locator('.canvas-container svg g.element-plate').first().waitFor();
});

/** The program as the export writes it. */
async function exported(): Promise<LadderProgram> {
  await page.getByRole('button', { name: '📁 Programs', exact: true }).click();
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.getByRole('button', { name: 'Export File', exact: true }).click(),
  ]);
  await page.getByRole('button', { name: '✕ Close', exact: true }).click();
  return JSON.parse(await readFile(await download.path(), 'utf8')) as LadderProgram;
}

/** Each rung's top-level series as addresses (the branch as its id). */
const shape = (program: LadderProgram) =>
  program.rungs.map((rung) => rung.series.map((e) => String((e as { address?: string }).address ?? e.id ?? e.type)));

const demoShape = [
  ['I:0/0', 'Q:0/0'],
  ['I:0/1', 'branch-or-1'],
  ['branch-and-1', 'Q:0/4'],
  ['I:0/9', 'branch-or-2', 'Q:0/5'],
];

describe('drag and drop in the page', () => {
  test('a tool dropped on the open band of the second rung lands there', async () => {
    await drag(page, await toolItem(page, 'NO Contact'), await openBandPoint(page, 1, 75));
    const program = await exported();
    expect(shape(program)[1]).toHaveLength(3);
    expect(program.rungs[1]!.series.map((e) => e.type)).toEqual(['contact', 'branch', 'contact']);
    expect(shape(program).filter((_, i) => i !== 1)).toEqual(demoShape.filter((_, i) => i !== 1));
    expect(errors).toEqual([]);
  });

  test('an instruction moved within its rung and to another rung lands at the zone index', async () => {
    // Rung 1 holds two: its right zone (x 620 to 900) is index 2, the end.
    await drag(page, await plateOf(page, 'I:0/0'), await openBandPoint(page, 0, 880));
    expect(shape(await exported())[0]).toEqual(['Q:0/0', 'I:0/0']);
    // Rung 4 holds three: x 480 to 690 is zone 2.
    await drag(page, await plateOf(page, 'Q:0/0'), await openBandPoint(page, 3, 520));
    const moved = shape(await exported());
    expect(moved[0]).toEqual(['I:0/0']);
    expect(moved[3]).toEqual(['I:0/9', 'branch-or-2', 'Q:0/0', 'Q:0/5']);
    await page.screenshot({ path: '/tmp/rungwerk-frame-moved.png' });
    expect(errors).toEqual([]);
  });

  test('a drop on a symbol does nothing', async () => {
    await drag(page, await toolItem(page, 'Output Coil'), await plateOf(page, 'Q:0/0'));
    await drag(page, await plateOf(page, 'I:0/0'), await plateOf(page, 'I:0/9'));
    expect(shape(await exported())).toEqual(demoShape);
  });
});

/** A drop on rung r's drop target with data made up in the page, as another window could send. */
const syntheticDrop = (rungIdx: number, data: Record<string, string>) =>
  page.evaluate(
    ([r, d, selector]) => {
      const target = document.querySelectorAll(selector)[r]!;
      const box = target.getBoundingClientRect();
      const dataTransfer = new DataTransfer();
      for (const [type, text] of Object.entries(d)) dataTransfer.setData(type, text);
      const at = {
        clientX: box.left + box.width / 2,
        clientY: box.top + 4,
        bubbles: true,
        cancelable: true,
        dataTransfer,
      };
      target.dispatchEvent(new DragEvent('dragover', at));
      target.dispatchEvent(new DragEvent('drop', at));
    },
    [rungIdx, data, dropTargets] as const,
  );

test('drops with data that names nothing change nothing and break nothing', async () => {
  const foreign: ReadonlyArray<Record<string, string>> = [
    { 'text/plain': 'element', 'application/json': '{"fromRungIdx":0,"fromElIdx":-1}' },
    { 'text/plain': 'element', 'application/json': '{"fromRungIdx":7,"fromElIdx":0}' },
    { 'text/plain': 'element', 'application/json': '{"fromRungIdx":0,"fromElIdx":1e300}' },
    { 'text/plain': 'element', 'application/json': '{"fromRungIdx":0,"fromElIdx":0.5}' },
    { 'text/plain': 'Some words from another window' },
  ];
  for (const data of foreign) await syntheticDrop(1, data);
  expect(shape(await exported())).toEqual(demoShape);
  expect(errors).toEqual([]);

  await syntheticDrop(1, { 'text/plain': 'element', 'application/json': '{"fromRungIdx":0,' });
  await expect.poll(() => errors.length).toBe(1);
  expect(errors[0]).toMatch(/^Failed to parse element data SyntaxError/);
});

describe('the properties panel in the page', () => {
  test('a contact inside a branch path is selected and edited; its siblings survive', async () => {
    const before = await exported();
    await page.mouse.click(...(Object.values(await plateOf(page, 'I:0/4')) as [number, number]));
    await expect.poll(() => page.locator('.config-panel-header h3').textContent()).toBe('Edit CONTACT');
    await page.locator('#address').fill('I:0/44');
    await page.locator('#edgeType').selectOption('RISING');
    await page.screenshot({ path: '/tmp/rungwerk-frame-nested-edit.png' });
    await expect
      .poll(async () => await page.locator('.canvas-container svg text', { hasText: /^I:0\/44$/ }).count())
      .toBe(1);

    const after = await exported();
    const branchBefore = before.rungs[1]!.series[1] as BranchElement;
    const branchAfter = after.rungs[1]!.series[1] as BranchElement;
    expect(branchAfter.id).toBe('branch-or-1');
    expect(branchAfter.paths[1]).toEqual([
      branchBefore.paths[1]![0],
      { type: 'contact', contactType: 'NO', address: 'I:0/44', edgeType: 'RISING' },
      branchBefore.paths[1]![2],
    ]);
    expect([branchAfter.paths[0], branchAfter.paths[2]]).toEqual([branchBefore.paths[0], branchBefore.paths[2]]);
    expect(after.rungs.filter((_, i) => i !== 1)).toEqual(before.rungs.filter((_, i) => i !== 1));
    expect(errors).toEqual([]);
  });

  test("a timer's preset edited in the panel shows in the diagram and in the export", async () => {
    await page.mouse.click(...(Object.values(await plateOf(page, 'TON')) as [number, number]));
    await expect.poll(() => page.locator('.config-panel-header h3').textContent()).toBe('Edit TIMER');
    await page.locator('#preset').fill('1500');
    await expect.poll(() => page.locator('.canvas-container svg text', { hasText: 'PRE: 1.5s' }).count()).toBe(1);
    await page.screenshot({ path: '/tmp/rungwerk-frame-timer-preset.png' });
    const timer = (await exported()).rungs[3]!.series[1] as BranchElement;
    expect(timer.paths[0]![1]).toEqual({
      type: 'timer',
      timerType: 'TON',
      instanceId: 'T4:0',
      preset: 1500,
      accumulated: 0,
    });
    // Picking "None" removes the member from the written document; "Close" hides the panel.
    await page.mouse.click(...(Object.values(await plateOf(page, 'I:0/9')) as [number, number]));
    await page.locator('#edgeType').selectOption('RISING');
    await page.locator('#edgeType').selectOption('None');
    expect((await exported()).rungs[3]!.series[0]).toEqual({ type: 'contact', contactType: 'NO', address: 'I:0/9' });
    await page.getByRole('button', { name: 'Close', exact: true }).click();
    expect(await page.locator('.config-panel').isVisible()).toBe(false);
    expect(errors).toEqual([]);
  });
});
