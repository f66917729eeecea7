import { beforeEach, describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { chromiumSession } from '../testing/chromium';
import { dropTargets, openBandPoint, plateOf, toolItem } from '../testing/page_points';
import { serveSourcePage } from '../testing/page_server';
import { drag, type Point } from '../testing/pointer_drag';
import type { HarnessReport } from './harness/editing_harness';

// The toolbar, the canvas and the panel in Chromium, driven by real pointer drags: Chromium runs
// HTML drag and drop from real mouse events, so these drags go through the browser's own
// hit testing and drag data store.

const session = chromiumSession(() => serveSourcePage('src/shell/harness/editing_harness.html'));
let page: Page;

async function openHarness(width = 1200): Promise<void> {
  await page?.close();
  page = await session.browser.newPage({ viewport: { width, height: 800 } });
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(session.site.url);
  await page.waitForFunction(() => window.editingHarness !== undefined);
  expect(errors).toEqual([]);
}

beforeEach(async () => {
  await openHarness();
});

const reports = () => page.evaluate(() => window.editingHarness.reports()) as Promise<HarnessReport[]>;

/** A drawing point on screen, through the drawing's own transform (so at any scale). */
const onScreen = (x: number, y: number) =>
  page.evaluate(
    ([px, py]) => {
      const svg = document.querySelector('.canvas-container svg') as SVGSVGElement;
      const point = new DOMPoint(px, py).matrixTransform(svg.getScreenCTM()!);
      return { x: point.x, y: point.y };
    },
    [x, y] as const,
  );

/** What lies topmost at a screen point: the drop target of a rung, or another shape. */
const shapeAt = (at: Point) =>
  page.evaluate(
    ([{ x, y }, selector]) => {
      const shape = document.elementFromPoint(x, y);
      if (shape === null) return 'nothing';
      if (shape.getAttribute('pointer-events') === 'all') {
        const rungs = Array.from(document.querySelectorAll(selector));
        return `drop target ${rungs.indexOf(shape)}`;
      }
      return `${shape.tagName.toLowerCase()}.${shape.getAttribute('class') ?? ''}`;
    },
    [at, dropTargets] as const,
  );

/** Vertical drawing coordinate of a rung's band top and its height. */
const band = (rungIdx: number) =>
  page.evaluate(
    ([i, selector]) => {
      const rect = document.querySelectorAll(selector)[i]!;
      return { top: Number(rect.getAttribute('y')), height: Number(rect.getAttribute('height')) };
    },
    [rungIdx, dropTargets] as const,
  );

describe('tool drags', () => {
  test('a tool dropped on the open band of the second rung reports the tool and rung 1', async () => {
    const b = await band(1);
    // Left of the first symbol, above the centre line.
    const target = await onScreen(75, b.top + 12);
    expect(await shapeAt(target)).toBe('drop target 1');
    await drag(page, await toolItem(page, 'TON Timer'), target);
    expect(await reports()).toEqual([['drop', 'timer-ton', 1]]);
  });

  test('a drop on a symbol, a wire or inside a branch frame is refused; label texts let it through', async () => {
    const refused: Point[] = [await plateOf(page, 'Q:0/0')];
    // The wire of rung 1 between its contact and its coil.
    const b0 = await band(0);
    const wire = await onScreen(480, b0.top + b0.height / 2);
    expect(await shapeAt(wire)).toMatch(/^line/);
    refused.push(wire);
    // Inside the frame of rung 2's branch, between its paths.
    const b1 = await band(1);
    const frame = await page.evaluate(() => {
      const frames = Array.from(document.querySelectorAll('.canvas-container svg rect')).filter(
        (r) => r.getAttribute('fill') === 'rgba(255,255,255,0.25)',
      );
      const box = frames[0]!.getBoundingClientRect();
      return { x: box.x + box.width * 0.85, y: box.y + 4 };
    });
    expect(b1.height).toBeGreaterThan(100);
    expect(await shapeAt(frame)).not.toMatch(/^drop target/);
    refused.push(frame);
    for (const at of refused) await drag(page, await toolItem(page, 'NO Contact'), at);
    expect(await reports()).toEqual([]);

    // The mnemonic under rung 1's contact is a label: the drop lands on the band beneath it.
    const label = await page.locator('text.element-label', { hasText: 'XIC' }).first().boundingBox();
    const through = { x: label!.x + label!.width / 2, y: label!.y + label!.height / 2 };
    expect(await shapeAt(through)).toBe('drop target 0');
    await drag(page, await toolItem(page, 'NO Contact'), through);
    expect(await reports()).toEqual([['drop', 'contact-no', 0]]);
  });
});

describe('instruction drags', () => {
  // The zones of a rung are counted by its top-level elements: rung 1 holds two, rung 4 three.
  const moves: ReadonlyArray<[string, number, string, number, number, HarnessReport]> = [
    ['within its rung, to the right end', 1200, 'I:0/0', 0, 880, ['move', 0, 0, 0, 2]],
    ['within its rung, to the left zone', 1200, 'Q:0/0', 0, 100, ['move', 0, 1, 0, 0]],
    ['to another rung, zone 2 of four (x 480 to 690)', 1200, 'Q:0/0', 3, 520, ['move', 0, 1, 3, 2]],
    ['a path contact moves its whole branch', 1200, 'I:0/4', 0, 480, ['move', 1, 1, 0, 1]],
    ['drawn smaller, the zones scale with it', 760, 'Q:0/0', 3, 520, ['move', 0, 1, 3, 2]],
  ];
  test.each(moves)('%s', async (_name, width, address, toRung, drawingX, expected) => {
    if (width !== 1200) await openHarness(width);
    await drag(page, await plateOf(page, address), await openBandPoint(page, toRung, drawingX));
    expect(await reports()).toEqual([expected]);
  });

  test('an instruction dropped on another symbol does nothing', async () => {
    await drag(page, await plateOf(page, 'I:0/0'), await plateOf(page, 'I:0/9'));
    expect(await reports()).toEqual([]);
  });
});

describe('selecting and editing', () => {
  test('a contact inside a branch path opens in the panel; its change is one new record', async () => {
    await page.mouse.click(...(Object.values(await plateOf(page, 'I:0/4')) as [number, number]));
    const contact = { type: 'contact', contactType: 'NO', address: 'I:0/4' };
    expect(await reports()).toEqual([['click', 1, 1, contact]]);
    await expect.poll(() => page.locator('.config-panel-header h3').textContent()).toBe('Edit CONTACT');
    await page.screenshot({ path: '/tmp/rungwerk-editing-panel.png' });

    await page.locator('#address').fill('I:0/44');
    await page.locator('#edgeType').selectOption('FALLING');
    const updates = (await reports()).filter((r) => r[0] === 'update');
    expect(updates.at(-1)).toEqual(['update', { ...contact, address: 'I:0/44', edgeType: 'FALLING' }]);
  });

  test('a timer preset typed key by key; every keystroke is one update', async () => {
    await page.mouse.click(...(Object.values(await plateOf(page, 'T4:0')) as [number, number]));
    await page.locator('#preset').fill('');
    await page.locator('#preset').pressSequentially('-1.5');
    const presets = (await reports()).filter((r) => r[0] === 'update').map((r) => (r[1] as { preset: number }).preset);
    // "-" and "-1." are no numbers yet and store 0, but stay in the field while typing.
    expect(presets).toEqual([0, 0, -1, -1, -1.5]);
    expect(await page.locator('#preset').inputValue()).toBe('-1.5');
    await page.locator('#instanceId').focus();
    expect(await page.locator('#preset').inputValue()).toBe('-1.5');
  });

  test('the toolbar: seven headings, hover colour, a click reports the tool', async () => {
    await page.locator('.tool-item', { hasText: 'Scale' }).click();
    expect(await reports()).toEqual([['tool', 'scale']]);
    const headings = await page.$$eval('.toolbar h3', (hs) => hs.map((h) => (h as HTMLElement).innerText));
    expect(headings).toEqual(['INPUTS', 'OUTPUTS', 'TIMERS', 'COUNTERS', 'LOGIC', 'CONTROL', 'DATA']);
    await page.locator('.tool-item', { hasText: 'NO Contact' }).hover();
    // Read the colours once the hover transition has ended, not half way through it.
    await page.waitForFunction(() =>
      document
        .getAnimations()
        .every((animation) => !(animation instanceof CSSTransition) || animation.playState === 'finished'),
    );
    await page.screenshot({ path: '/tmp/rungwerk-toolbar.png', clip: { x: 0, y: 0, width: 260, height: 800 } });
    // The icon takes the item's colour: the accent under the pointer, the text colour elsewhere.
    const stroke = (selector: string) => page.$eval(selector, (line) => getComputedStyle(line).stroke);
    const hovered = await stroke('.tool-item:hover .tool-icon line');
    expect(hovered).toBe(await page.$eval('.tool-item:hover', (item) => getComputedStyle(item).color));
    expect(await stroke('.tool-item:not(:hover) .tool-icon line')).not.toBe(hovered);
  });
});
