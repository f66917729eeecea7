import { readFile } from 'node:fs/promises';
import { beforeAll, describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import type { BranchElement, LadderProgram } from '../core_facade/records';
import { chromiumSession } from '../testing/chromium';
import { fireIntervals, takeOverIntervals } from '../testing/page_intervals';
import { appPage, serveBuiltPage } from '../testing/page_server';

// The seal-in rung built, addressed, run and exported with the keyboard alone: from an empty
// program, no pointer event at all reaches the page.

const session = chromiumSession(() => serveBuiltPage(appPage));
let page: Page;

const pointerEvents = ['pointerdown', 'pointerup', 'mousedown', 'mouseup', 'pointermove', 'dragstart', 'dblclick'];

beforeAll(async () => {
  page = await session.browser.newPage({ viewport: { width: 1200, height: 800 } });
  await takeOverIntervals(page);
  await page.addInitScript((names: string[]) => {
    const seen: string[] = [];
    (window as unknown as { pointerSeen: string[] }).pointerSeen = seen;
    for (const name of names) window.addEventListener(name, () => seen.push(name), true);
  }, pointerEvents);
  await page.goto(session.site.url);
  await page.waitForSelector('svg text.ladder-rung-number');
});

/** Presses `key` until the focused element passes `test`; a bounded number of times. */
async function pressUntil(key: string, test: string): Promise<void> {
  for (let presses = 0; presses < 80; presses++) {
    if (
      await page.evaluate(`(() => { const element = document.activeElement; return element !== null && (${test}); })()`)
    )
      return;
    await page.keyboard.press(key);
  }
  throw new Error(`${key} never reached ${test}`);
}

/** F6 until the focus is in the part of the frame that `selector` finds. */
const toRegion = (selector: string) => pressUntil('F6', `element.closest(${JSON.stringify(selector)}) !== null`);
/** Tab until the focus is on the control named `name` (its label or its text). */
const tabTo = (name: string) =>
  pressUntil('Tab', `(element.getAttribute('aria-label') ?? element.textContent.trim()) === ${JSON.stringify(name)}`);
const onDiagram = `element.matches('.canvas-container svg')`;
const labels = () =>
  page
    .locator('.canvas-container [id^="instruction-"]')
    .evaluateAll((groups) => groups.map((group) => group.getAttribute('aria-label')));

/** Enter opens the selected instruction's first field; the address is the next; Escape goes back. */
async function setAddress(address: string): Promise<void> {
  await page.keyboard.press('Enter');
  await pressUntil('Tab', `element.matches('.config-panel input[name="address"]')`);
  await page.keyboard.press('Control+a');
  await page.keyboard.type(address);
  await pressUntil('Escape', onDiagram);
}

describe('with the keyboard alone', () => {
  test('the seal-in rung: built, addressed, run, its inputs toggled, exported', async () => {
    // An empty program: Programs, + New, a name.
    await toRegion('.header');
    await tabTo('📁 Programs');
    await page.keyboard.press('Enter');
    await tabTo('+ New');
    await page.keyboard.press('Enter');
    await page.keyboard.type('Seal In');
    await page.keyboard.press('Enter');
    await expect.poll(() => page.locator('svg text.ladder-rung-number').count()).toBe(1);
    expect(await labels()).toEqual([]);

    // The OR branch, then a contact beside it.
    await toRegion('.toolbar');
    await pressUntil('ArrowRight', `element.textContent.trim() === 'Branch OR'`);
    await page.keyboard.press('Enter');
    await page.keyboard.press('Home');
    await page.keyboard.press('Enter');
    await expect.poll(labels).toEqual(['OR branch, 0 paths, rung 1', 'Normally open contact I:0.0, rung 1']);

    // Into the diagram: the first instruction is selected; the arrow goes to the contact.
    await toRegion('.canvas-container');
    await page.keyboard.press('ArrowRight');
    await setAddress('I:0/0');
    // After Escape nothing is selected; the arrow selects the contact again, where it left off.
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Alt+Shift+ArrowLeft');
    await expect.poll(labels).toEqual(['OR branch, 1 path, rung 1', 'Normally open contact I:0/0, rung 1']);

    // The second contact of the branch: it takes a new path.
    await pressUntil('Shift+F6', `element.closest('.toolbar') !== null`);
    await page.keyboard.press('Enter');
    await toRegion('.canvas-container');
    await page.keyboard.press('ArrowRight');
    await setAddress('Q:0/0');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Alt+Shift+ArrowLeft');
    await expect
      .poll(labels)
      .toEqual([
        'OR branch, 2 paths, rung 1',
        'Normally open contact I:0/0, rung 1',
        'Normally open contact Q:0/0, rung 1',
      ]);

    // The stop contact and the coil.
    await pressUntil('Shift+F6', `element.closest('.toolbar') !== null`);
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Enter');
    await pressUntil('ArrowRight', `element.textContent.trim() === 'Output Coil'`);
    await page.keyboard.press('Enter');
    await toRegion('.canvas-container');
    await page.keyboard.press('ArrowRight');
    await setAddress('I:0/1');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    await setAddress('Q:0/0');
    // The coil moved one place left and back with Alt+arrows: the key pair of the rung.
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Alt+ArrowLeft');
    await expect
      .poll(labels)
      .toEqual([
        'OR branch, 2 paths, rung 1',
        'Normally open contact I:0/0, rung 1',
        'Normally open contact Q:0/0, rung 1',
        'Output coil Q:0/0, rung 1',
        'Normally closed contact I:0/1, rung 1',
      ]);
    await page.keyboard.press('Alt+ArrowRight');
    await expect
      .poll(labels)
      .toEqual([
        'OR branch, 2 paths, rung 1',
        'Normally open contact I:0/0, rung 1',
        'Normally open contact Q:0/0, rung 1',
        'Normally closed contact I:0/1, rung 1',
        'Output coil Q:0/0, rung 1',
      ]);
    await page.keyboard.press('Escape');

    // The rung itself: Home (again, after the arrow's selecting where it left off) selects it;
    // Enter goes to its comment, Escape back.
    await page.keyboard.press('Home');
    await page.keyboard.press('Home');
    await expect
      .poll(() => page.locator('.canvas-container svg[role="application"]').getAttribute('aria-activedescendant'))
      .toBe('rung-badge-0');
    await page.keyboard.press('Enter');
    await page.keyboard.type('Motor seal-in');
    await page.keyboard.press('Escape');
    await expect.poll(() => page.locator('#rung-badge-0').getAttribute('aria-label')).toBe('Rung 1, Motor seal-in');

    // Run it.
    await toRegion('.header');
    await tabTo('▶ Start');
    await page.keyboard.press('Enter');
    await expect.poll(() => page.locator('.footer .status').innerText()).toBe('Status: Running');
    const coil = () => page.locator('[role="img"][aria-label^="Output coil Q:0/0"]').getAttribute('aria-label');
    await fireIntervals(page, 2);
    expect(await coil()).toBe('Output coil Q:0/0, rung 1, off');

    // Its inputs, from the data drawer: start seals in, stop drops it.
    await toRegion('.header');
    await tabTo('Data');
    await page.keyboard.press('Enter');
    await toRegion('.data-drawer');
    await tabTo('Input I:0/0');
    await page.keyboard.press('Space');
    await fireIntervals(page, 2);
    await expect.poll(coil).toBe('Output coil Q:0/0, rung 1, on');
    await page.keyboard.press('Space');
    await fireIntervals(page, 2);
    await expect.poll(coil).toBe('Output coil Q:0/0, rung 1, on');
    await tabTo('Input I:0/1');
    await page.keyboard.press('Space');
    await fireIntervals(page, 2);
    await expect.poll(coil).toBe('Output coil Q:0/0, rung 1, off');
    await page.screenshot({ path: '/tmp/rungwerk-keyboard-seal-in.png' });

    // Export it.
    await page.keyboard.press('Control+o');
    await toRegion('.header');
    await tabTo('Export File');
    const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Enter')]);
    const exported = JSON.parse(await readFile(await download.path(), 'utf8')) as LadderProgram;
    expect(exported.name).toBe('Seal In');
    expect(exported.rungs[0]!.comment).toBe('Motor seal-in');
    const series = exported.rungs[0]!.series;
    const branch = series[0] as BranchElement;
    expect(branch.logic).toBe('OR');
    expect(branch.paths.map((path) => path.map((element) => (element as { address?: string }).address))).toEqual([
      ['I:0/0'],
      ['Q:0/0'],
    ]);
    expect(series.slice(1)).toMatchObject([
      { type: 'contact', contactType: 'NC', address: 'I:0/1' },
      { type: 'coil', address: 'Q:0/0' },
    ]);

    expect(await page.evaluate(() => (window as unknown as { pointerSeen: string[] }).pointerSeen)).toEqual([]);
  });
});
