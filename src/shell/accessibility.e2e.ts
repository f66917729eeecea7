import { beforeAll, describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { axeViolations, blocking, type AxeViolation } from '../testing/axe_check';
import { chromiumSession } from '../testing/chromium';
import { appPage, serveBuiltPage } from '../testing/page_server';

// The page as assistive technology and the keyboard meet it: what axe-core finds on the start
// screen, with the panel open and with the drawer open, the landmarks and names it reads, and how
// many Tab presses the diagram is from the start.

const session = chromiumSession(() => serveBuiltPage(appPage));
let page: Page;

beforeAll(async () => {
  page = await session.browser.newPage({ viewport: { width: 1200, height: 800 } });
  await page.goto(session.site.url);
  await page.waitForSelector('svg text.ladder-rung-number');
});

/** Prints what axe found, so that the figures are in the log, and returns the blocking ones. */
function report(screen: string, violations: readonly AxeViolation[]): AxeViolation[] {
  const found = blocking(violations);
  console.log(
    `axe, ${screen}, light: ${found.length} serious or critical rules;`,
    found.map((violation) => `${violation.id} (${violation.impact}) ×${violation.targets.length}`).join(', '),
  );
  for (const violation of found) console.log(`  ${violation.id}: ${violation.targets.join(' | ')}`);
  return found;
}

/**
 * The light style keeps the seed's colours, and with them their contrast failures: that rule
 * alone is left. Every other serious or critical finding is a fault.
 */
const notSeedContrast = (violations: readonly AxeViolation[]) =>
  violations.filter((violation) => violation.id !== 'color-contrast');

describe('axe-core in the light style', () => {
  test('the start screen', async () => {
    const found = report('start screen', await axeViolations(page));
    expect(notSeedContrast(found)).toEqual([]);
  });

  test('with the panel open', async () => {
    await page.locator('g[role="img"][aria-label^="Normally open contact I:0/0,"]').first().click();
    await page.waitForSelector('.config-panel select');
    const found = report('panel open', await axeViolations(page));
    expect(notSeedContrast(found)).toEqual([]);
    await page.keyboard.press('Escape');
  });

  test('with the drawer open', async () => {
    await page.getByRole('button', { name: 'Data', exact: true }).click();
    await page.waitForSelector('.data-drawer');
    const found = report('drawer open', await axeViolations(page));
    expect(notSeedContrast(found)).toEqual([]);
    await page.getByRole('button', { name: 'Data', exact: true }).click();
  });
});

describe('the headings', () => {
  /** The visible headings in document order, each with the level a screen reader gives it. */
  const outline = () =>
    page.evaluate(() =>
      Array.from(document.querySelectorAll<HTMLElement>('h1, h2, h3, h4, h5, h6'))
        .filter((heading) => heading.offsetParent !== null)
        .map((heading) => ({
          text: (heading.textContent ?? '').trim(),
          level: Number(heading.getAttribute('aria-level') ?? heading.tagName.slice(1)),
        })),
    );

  test('the side parts open at level 2 beside the tools, so that no level is skipped', async () => {
    await page.locator('#instruction-0-0').click();
    await page.getByRole('button', { name: 'Data', exact: true }).click();
    await page.getByRole('button', { name: 'Symbols', exact: true }).click();
    await page.waitForSelector('.symbol-table');
    const instructionPanel = await outline();
    await page.locator('#rung-badge-1').click({ force: true });
    await expect.poll(() => page.locator('.config-panel h3').innerText()).toBe('RUNG 2');
    const rungPanel = await outline();
    for (const headings of [instructionPanel, rungPanel]) {
      // After the page's title at level 1, every heading of a part of the frame is at level 2.
      expect(headings[0]).toEqual({ text: 'Rungwerk', level: 1 });
      expect(headings.slice(1).filter((heading) => heading.level !== 2)).toEqual([]);
    }
    expect(instructionPanel.map((heading) => heading.text)).toEqual(
      expect.arrayContaining(['Edit CONTACT', 'Data', 'Symbols']),
    );
    const skipped = (await axeViolations(page)).filter((violation) => violation.id === 'heading-order');
    expect(skipped).toEqual([]);
    await page.getByRole('button', { name: 'Symbols', exact: true }).click();
    await page.getByRole('button', { name: 'Data', exact: true }).click();
    await page.keyboard.press('Escape');
  });
});

describe('names and landmarks', () => {
  test('each part of the frame is a landmark', async () => {
    const landmarks = await page.evaluate(() =>
      ['header', '.toolbar', '.canvas-container', '.config-panel', 'footer'].map((selector) => {
        const element = document.querySelector(selector);
        return element?.getAttribute('role') ?? element?.tagName.toLowerCase();
      }),
    );
    expect(landmarks).toEqual(['header', 'navigation', 'main', 'complementary', 'footer']);
    // The header and footer stand outside any other landmark, so they are banner and contentinfo.
    expect(await page.getByRole('banner').count()).toBe(1);
    expect(await page.getByRole('contentinfo').count()).toBe(1);
  });

  test('the instructions of Branch Demo have spoken names; running adds their state', async () => {
    const names = () =>
      page.locator('g[role="img"]').evaluateAll((groups) => groups.map((g) => g.getAttribute('aria-label')));
    expect(await names()).toContain('Normally open contact I:0/0, rung 1');
    await page.getByRole('button', { name: '▶ Start' }).click();
    await expect.poll(names).toContain('Normally open contact I:0/0, rung 1, open');
    await page.getByRole('button', { name: '■ Stop' }).click();
  });

  test('the live region says the status as it changes', async () => {
    const region = page.locator('.live-announcer[aria-live="polite"]');
    await page.getByRole('button', { name: '▶ Start' }).click();
    await expect.poll(() => region.innerText()).toBe('Running');
    await page.getByRole('button', { name: '■ Stop' }).click();
    await expect.poll(() => region.innerText()).toBe('Stopped');
    // It is read, not shown.
    const box = await region.boundingBox();
    expect((box?.width ?? 0) <= 1 && (box?.height ?? 0) <= 1).toBe(true);
  });
});

describe('the keyboard from the start', () => {
  test('Tab reaches the diagram, and the focused instruction is the selected one', async () => {
    await page.reload();
    await page.waitForSelector('svg text.ladder-rung-number');
    let stops = 0;
    const onDiagram = () => page.evaluate(() => document.activeElement?.matches('.canvas-container svg') === true);
    while (!(await onDiagram())) {
      await page.keyboard.press('Tab');
      stops += 1;
      expect(stops).toBeLessThan(60);
    }
    console.log(`Tab stops from the start to the diagram: ${stops}`);
    // Arriving by keyboard selects the first instruction: the panel shows it, the drawing says so.
    await page.waitForSelector('.config-panel select');
    const active = await page.locator('.canvas-container svg').getAttribute('aria-activedescendant');
    expect(active).toBe('instruction-0-0');
    expect(await page.locator('#instruction-0-0').getAttribute('aria-label')).toBe(
      'Normally open contact I:0/0, rung 1',
    );
    await page.keyboard.press('ArrowRight');
    await expect
      .poll(() => page.locator('.canvas-container svg').getAttribute('aria-activedescendant'))
      .toBe('instruction-0-1');
    expect(await page.locator('.instruction-focus-ring').isVisible()).toBe(true);
    await page.screenshot({ path: '/tmp/rungwerk-keyboard-focus.png' });
    // Enter: into the panel's first field; Escape: back to the diagram.
    await page.keyboard.press('Enter');
    expect(await page.evaluate(() => document.activeElement?.closest('.config-panel') !== null)).toBe(true);
    await page.keyboard.press('Escape');
    expect(await page.evaluate(() => document.activeElement?.matches('.canvas-container svg'))).toBe(true);
  });

  test('a mouse click on an instruction shows no focus ring', async () => {
    await page.reload();
    await page.locator('#instruction-1-0').click();
    await page.waitForSelector('.config-panel select');
    expect(await page.locator('.instruction-focus-ring').isVisible()).toBe(false);
  });
});
