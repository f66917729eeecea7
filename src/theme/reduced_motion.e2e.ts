import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { chromiumSession } from '../testing/chromium';
import { appPage, serveBuiltPage } from '../testing/page_server';

// The desktop's reduced-motion setting on the real page in Chromium: the page with the setting
// emulated against the same page without it, running, so that plates, wires and the status dot
// are lit.

const session = chromiumSession(() => serveBuiltPage(appPage));

interface Motion {
  readonly animation: string;
  readonly filter: string;
  readonly transition: string;
}

async function runningPage(reducedMotion: 'reduce' | 'no-preference'): Promise<Page> {
  const page = await session.browser.newPage({ viewport: { width: 1200, height: 800 }, reducedMotion });
  await page.goto(session.site.url);
  await page.waitForSelector('svg text.ladder-rung-number');
  await page.getByRole('button', { name: '▶ Start' }).click();
  // Attached, not visible: a straight wire's box has no height, which counts as hidden.
  await page.locator('.canvas-container svg line[stroke="var(--wire-active)"]').first().waitFor({ state: 'attached' });
  return page;
}

/** The computed motion of the first element that `selector` finds (or its ::before). */
function motionOf(page: Page, selector: string, pseudo?: '::before'): Promise<Motion> {
  return page.evaluate(
    ([selector, pseudo]) => {
      const element = document.querySelector(selector);
      if (element === null) throw new Error(`nothing matches ${selector}`);
      const style = getComputedStyle(element, pseudo);
      return { animation: style.animationName, filter: style.filter, transition: style.transitionDuration };
    },
    [selector, pseudo] as const,
  );
}

const activePlate = '.canvas-container g.element-plate.active .element-bg';
const energisedWire = '.canvas-container svg line[stroke="var(--wire-active)"]';

describe('reduced motion', () => {
  test('without the setting, active plates and the running dot pulse and wires fade', async () => {
    const page = await runningPage('no-preference');
    expect(await motionOf(page, activePlate)).toMatchObject({ animation: 'pulse-green', transition: '0.15s' });
    expect((await motionOf(page, '.footer .status.running', '::before')).animation).toBe('pulse-green');
    expect((await motionOf(page, energisedWire)).transition).not.toBe('0s');
    await page.close();
  });

  test('with it, they keep their glow without pulsing and every transition is instant', async () => {
    const page = await runningPage('reduce');
    const plate = await motionOf(page, activePlate);
    expect(plate.animation).toBe('none');
    expect(plate.filter).toMatch(/^drop-shadow\(.*8px\)$/);
    expect(plate.transition).toBe('0s');
    const dot = await motionOf(page, '.footer .status.running', '::before');
    expect(dot.animation).toBe('none');
    expect(dot.filter).toMatch(/^drop-shadow\(.*3px\)$/);
    const wire = await motionOf(page, energisedWire);
    expect(wire.transition).toBe('0s');
    expect(wire.filter).toMatch(/^drop-shadow/);
    expect((await motionOf(page, '.header-controls .btn')).transition).toBe('0s');
    await page.close();
  });
});
