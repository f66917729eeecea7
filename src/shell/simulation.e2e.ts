import { beforeAll, describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { chromiumSession } from '../testing/chromium';
import { appPage, serveBuiltPage } from '../testing/page_server';

// Driving the simulation by hand on the real page in Chromium, with real pointer events: inputs
// flipped on the diagram and in the data drawer, single scans, and the scan settings.

declare global {
  interface Window {
    /** The period of every run timer the page started, in order. */
    runPeriods: number[];
  }
}

const session = chromiumSession(() => serveBuiltPage(appPage));
let page: Page;
const pageErrors: string[] = [];

const text = (selector: string) => page.locator(selector).innerText();
const cycle = async () => Number((await text('.footer .cycle')).replace('Cycle: ', ''));
const plate = (address: string) => page.locator('.canvas-container svg g.element-plate', { hasText: address }).first();
const coilLit = (address: string) => plate(address).locator('circle[stroke="var(--success)"]');
const energisedWires = () => page.locator('.canvas-container svg line[stroke="var(--wire-active)"]');

async function doubleClick(address: string): Promise<void> {
  const box = await plate(address).boundingBox();
  if (box === null) throw new Error(`${address} is not drawn`);
  await page.mouse.dblclick(box.x + box.width / 2, box.y + box.height / 2);
}

async function waitForCycle(above: number): Promise<void> {
  await page.waitForFunction(
    (at) => Number(document.querySelector('.footer .cycle')?.textContent?.replace('Cycle: ', '')) > at,
    above,
  );
}

/** Only the rows in view are drawn: timers and counters are at the end, inputs at the start. */
async function scrollDrawer(to: 'top' | 'bottom'): Promise<void> {
  await page.locator('.data-drawer-body').evaluate((body, where) => {
    body.scrollTop = where === 'top' ? 0 : body.scrollHeight;
  }, to);
}

/** The drawer row of an address or instance, as its cell texts. */
const rowTexts = (key: string) =>
  page
    .locator('.data-drawer .data-row', { has: page.locator('.data-address', { hasText: key }) })
    .first()
    .locator('.data-cell')
    .allInnerTexts();

beforeAll(async () => {
  page = await session.browser.newPage({ viewport: { width: 1200, height: 800 } });
  page.on('pageerror', (error) => pageErrors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error' && !message.location().url.endsWith('/favicon.ico')) pageErrors.push(message.text());
  });
  // Run timers are recorded with their period; they still run.
  await page.addInitScript(() => {
    window.runPeriods = [];
    const setInterval = window.setInterval.bind(window);
    window.setInterval = ((handler: () => void, period: number) => {
      window.runPeriods.push(period);
      return setInterval(handler, period);
    }) as typeof window.setInterval;
  });
  await page.goto(session.site.url);
  await page.waitForSelector('svg text.ladder-rung-number');
});

describe('flipping an input on the diagram', () => {
  test('a double click on I:0/0 marks it, and rung 1 drives Q:0/0 once running; again and it drops', async () => {
    expect(await page.locator('circle.input-marker').count()).toBe(0);
    await doubleClick('I:0/0');
    // The first click selected the contact, as a click does.
    await page.locator('.config-panel').waitFor({ state: 'visible' });
    await page.locator('circle.input-marker').waitFor();
    expect(await text('.footer .status')).toBe('Status: Stopped');

    await page.getByRole('button', { name: '▶ Start' }).click();
    await coilLit('Q:0/0').waitFor();
    await page.screenshot({ path: '/tmp/rungwerk-input-on.png' });

    // Toggling does not stop the run.
    await doubleClick('I:0/0');
    await coilLit('Q:0/0').waitFor({ state: 'detached' });
    expect(await page.locator('circle.input-marker').count()).toBe(0);
    expect(await text('.footer .status')).toBe('Status: Running');
    await page.getByRole('button', { name: '■ Stop' }).click();
  });

  test('Space toggles the selected contact', async () => {
    await plate('I:0/0').click();
    await page.keyboard.press('Space');
    await page.locator('circle.input-marker').waitFor();
    await page.keyboard.press('Space');
    await page.locator('circle.input-marker').waitFor({ state: 'detached' });
  });
});

describe('single scans', () => {
  test('"Step" runs exactly one scan, shows its power flow and reads "Paused" until Start', async () => {
    expect(await energisedWires().count()).toBe(0);
    const before = await cycle();
    await page.getByRole('button', { name: 'Step' }).click();
    await waitForCycle(before);
    expect(await cycle()).toBe(before + 1);
    expect(await text('.footer .status')).toBe('Status: Paused');
    expect(await energisedWires().count()).toBeGreaterThan(0);
    expect(await page.getByRole('button', { name: '▶ Start' }).count()).toBe(1);

    // F10 steps too, from the paused state.
    await page.keyboard.press('F10');
    await waitForCycle(before + 1);
    expect(await cycle()).toBe(before + 2);
    await page.screenshot({ path: '/tmp/rungwerk-paused.png' });

    await page.getByRole('button', { name: '▶ Start' }).click();
    expect(await text('.footer .status')).toBe('Status: Running');
    expect(await page.getByRole('button', { name: 'Step' }).isDisabled()).toBe(true);
    await page.getByRole('button', { name: '■ Stop' }).click();
    expect(await text('.footer .status')).toBe('Status: Stopped');
    expect(await energisedWires().count()).toBe(0);
  });
});

describe('the data drawer', () => {
  test('lists the timer and the counter; the timer accumulates while its rung has power', async () => {
    await page.getByRole('button', { name: 'Data', exact: true }).click();
    await page.locator('.data-drawer').waitFor();
    await scrollDrawer('bottom');
    await page.locator('.data-drawer .data-address', { hasText: 'C4:0' }).waitFor();
    expect((await page.locator('.data-drawer .data-group').allInnerTexts()).slice(-3)).toEqual([
      'MEMORY',
      'TIMERS',
      'COUNTERS',
    ]);
    expect(await rowTexts('T4:0')).toEqual(['TON', '500', '–', '0', '0', '0']);
    expect((await rowTexts('C4:0')).slice(0, 3)).toEqual(['CTU', '10', '–']);

    await scrollDrawer('top');
    await page.getByRole('checkbox', { name: 'Input I:0/9' }).click();
    await page.getByRole('checkbox', { name: 'Input I:1/0' }).click();
    await page.getByRole('button', { name: '▶ Start' }).click();
    await scrollDrawer('bottom');
    await page.waitForFunction(() => {
      const row = [...document.querySelectorAll('.data-drawer .data-row')].find(
        (r) => r.querySelector('.data-address')?.textContent === 'T4:0',
      );
      return Number(row?.querySelectorAll('.data-cell')[2]?.textContent) >= 300;
    });
    const [, , accumulated, enabled, timing] = await rowTexts('T4:0');
    expect(Number(accumulated)).toBeGreaterThanOrEqual(300);
    expect(enabled).toBe('1');
    expect(timing === '1' || accumulated === '500').toBe(true);
    await page.screenshot({ path: '/tmp/rungwerk-drawer-1200.png' });
    await page.setViewportSize({ width: 900, height: 700 });
    await page.screenshot({ path: '/tmp/rungwerk-drawer-900.png' });
    await page.setViewportSize({ width: 1200, height: 800 });
    await page.getByRole('button', { name: '■ Stop' }).click();
  });

  test('a cycle time of 50 doubles the scan rate: the run timer period halves and each scan adds 50', async () => {
    await page.getByRole('button', { name: '▶ Start' }).click();
    await page.getByRole('button', { name: '■ Stop' }).click();
    expect(last(await page.evaluate(() => window.runPeriods))).toBe(100);

    const field = page.getByRole('textbox', { name: 'Cycle time (ms)' });
    await field.fill('junk');
    await field.press('Enter');
    expect(await field.inputValue()).toBe('100');
    await field.fill('50');
    await field.press('Enter');
    await page.waitForFunction(
      () => (document.querySelector('input[aria-label="Cycle time (ms)"]') as HTMLInputElement).value === '50',
    );

    // The edit reloaded the program: inputs are empty again.
    await scrollDrawer('top');
    expect(await page.getByRole('checkbox', { name: 'Input I:0/9' }).isChecked()).toBe(false);
    await page.getByRole('checkbox', { name: 'Input I:0/9' }).click();
    await page.getByRole('checkbox', { name: 'Input I:1/0' }).click();
    await scrollDrawer('bottom');
    const before = await cycle();
    await page.getByRole('button', { name: 'Step' }).click();
    await waitForCycle(before);
    expect((await rowTexts('T4:0'))[2]).toBe('50');
    await page.getByRole('button', { name: 'Step' }).click();
    await waitForCycle(before + 1);
    expect((await rowTexts('T4:0'))[2]).toBe('100');

    await page.getByRole('button', { name: '▶ Start' }).click();
    expect(last(await page.evaluate(() => window.runPeriods))).toBe(50);
    await page.getByRole('button', { name: '■ Stop' }).click();
  });

  test('"Clear inputs" empties the input table; "Data" closes the drawer', async () => {
    await page.getByRole('button', { name: 'Clear inputs' }).click();
    await scrollDrawer('top');
    await page.waitForFunction(() => document.querySelectorAll('circle.input-marker').length === 0);
    expect(await page.getByRole('checkbox', { name: 'Input I:0/9' }).isChecked()).toBe(false);
    await page.getByRole('button', { name: 'Data', exact: true }).click();
    await page.locator('.data-drawer').waitFor({ state: 'detached' });
    expect(pageErrors).toEqual([]);
  });
});

describe('which contacts a double click toggles', () => {
  const marked = () =>
    page.evaluate(() =>
      [...document.querySelectorAll('.canvas-container g.element-plate')]
        .filter((g) => g.querySelector('circle.input-marker'))
        .map((g) => /[IQ]:\d\/\d/.exec(g.textContent ?? '')?.[0]),
    );

  test.each([1200, 900])(
    'the bottom-right contact of Branch Demo, with the panel closed, at a width of %i',
    async (width) => {
      await page.setViewportSize({ width, height: 800 });
      await page.keyboard.press('Escape');
      expect(await page.locator('.config-panel').isVisible()).toBe(false);
      // The first click opens the panel and the drawing shrinks: the second lands elsewhere.
      await doubleClick('I:1/1');
      await expect.poll(marked).toEqual(['I:1/1']);
      expect(await page.locator('.config-panel').isVisible()).toBe(true);
      await page.screenshot({ path: `/tmp/rungwerk-double-click-bottom-right-${width}.png` });
      await page.keyboard.press('Space');
      await expect.poll(marked).toEqual([]);
      await page.setViewportSize({ width: 1200, height: 800 });
    },
  );

  test('a contact on an address that a coil writes is no input: nothing changes and the footer says why', async () => {
    await plate('I:0/0').click();
    await page.locator('.tool-item', { hasText: 'NO Contact' }).click();
    // The new contact stands right of the selected one.
    await page.keyboard.press('ArrowRight');
    const address = page.locator('.config-panel input[type="text"]').first();
    await expect.poll(() => address.inputValue()).toBe('I:0.0');
    await address.fill('Q:0/0');
    await page.keyboard.press('Escape');
    await doubleClick('Q:0/0');
    await expect
      .poll(() => page.locator('.footer .edit-notice').textContent())
      .toBe('Q:0/0 is written by the coil on rung 1');
    expect(await marked()).toEqual([]);
    await page.screenshot({ path: '/tmp/rungwerk-coil-written-contact.png' });
    // Space on the selected contact: the same.
    await page.keyboard.press('Space');
    expect(await page.locator('.footer .edit-notice').textContent()).toBe('Q:0/0 is written by the coil on rung 1');
    expect(await marked()).toEqual([]);
    await page.keyboard.press('Control+z');
    await page.keyboard.press('Control+z');
  });
});

describe('Space without a selection', () => {
  test('scrolls the canvas', async () => {
    await page.setViewportSize({ width: 1200, height: 420 });
    await page.keyboard.press('Escape');
    const canvas = page.locator('.canvas-container');
    // A press on the open background of the drawing selects nothing.
    const box = (await canvas.boundingBox())!;
    await page.mouse.click(box.x + 20, box.y + box.height - 20);
    expect(await page.locator('.config-panel').isVisible()).toBe(false);
    expect(await canvas.evaluate((element) => element.scrollTop)).toBe(0);
    await page.keyboard.press('Space');
    await expect.poll(() => canvas.evaluate((element) => element.scrollTop)).toBeGreaterThan(0);
    await page.setViewportSize({ width: 1200, height: 800 });
  });
});

function last(periods: readonly number[]): number | undefined {
  return periods[periods.length - 1];
}
