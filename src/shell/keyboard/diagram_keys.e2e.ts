import { mkdtemp, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { beforeAll, describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import type { LadderProgram } from '../../core_facade/records';
import { chromiumSession } from '../../testing/chromium';
import { branch, coil, no, rungOf } from '../../testing/ladder_records';
import { appPage, serveBuiltPage } from '../../testing/page_server';

// The keyboard on the diagram in Chromium with real keys: the rung itself as a stop of the roving
// focus (named, its panel shown, its comment reached with Enter), and instructions nested deeper
// than one branch reached with the arrows.

const session = chromiumSession(() => serveBuiltPage(appPage));
let page: Page;

beforeAll(async () => {
  page = await session.browser.newPage({ viewport: { width: 1200, height: 800 } });
  await page.goto(session.site.url);
  await page.waitForSelector('svg text.ladder-rung-number');
});

const diagram = () => page.locator('.canvas-container svg[role="application"]');
/** What the keyboard stands on: the active element's id and the name a screen reader speaks. */
async function focused(): Promise<{ id: string | null; name: string | null }> {
  return page.evaluate(() => {
    const svg = document.querySelector('.canvas-container svg');
    const id = svg?.getAttribute('aria-activedescendant') ?? null;
    return { id, name: id === null ? null : (document.getElementById(id)?.getAttribute('aria-label') ?? null) };
  });
}
const panelHeading = () => page.locator('.config-panel h3').innerText();
/** The ring's box and the box of the element it surrounds, in page pixels. */
const ringAround = (id: string) =>
  page.evaluate((target) => {
    const ring = document.querySelector('.instruction-focus-ring')!.getBoundingClientRect();
    const element = document.getElementById(target)!.getBoundingClientRect();
    return {
      encloses:
        ring.left < element.left &&
        ring.top < element.top &&
        ring.right > element.right &&
        ring.bottom > element.bottom,
      visible: getComputedStyle(document.querySelector('.instruction-focus-ring')!).display !== 'none',
    };
  }, id);

/** F6 until the diagram has the focus. */
async function toDiagram(): Promise<void> {
  for (let presses = 0; presses < 10; presses++) {
    if (await diagram().evaluate((svg) => svg === document.activeElement)) return;
    await page.keyboard.press('F6');
  }
  throw new Error('F6 never reached the diagram');
}

describe('the rung itself by keys', () => {
  test('Home and ← select the rung, named and shown in the panel; → and End go back in', async () => {
    await toDiagram();
    expect(await focused()).toEqual({ id: 'instruction-0-0', name: 'Normally open contact I:0/0, rung 1' });

    // Home: the rung of the instruction; its panel shows the comment and the switch.
    await page.keyboard.press('Home');
    await expect.poll(focused).toEqual({ id: 'rung-badge-0', name: 'Rung 1' });
    await expect.poll(panelHeading).toBe('RUNG 1');
    expect(await page.locator('.config-panel #rungEnabled').isChecked()).toBe(true);
    expect(await ringAround('rung-badge-0')).toEqual({ encloses: true, visible: true });
    await page.screenshot({ path: '/tmp/rungwerk-keyboard-rung-1200.png' });

    // Down and up go from rung to rung; → goes into the rung, ← from its first instruction back.
    await page.keyboard.press('ArrowDown');
    await expect.poll(focused).toEqual({ id: 'rung-badge-1', name: 'Rung 2' });
    await page.keyboard.press('ArrowRight');
    await expect.poll(focused).toEqual({ id: 'instruction-1-0', name: 'Normally open contact I:0/1, rung 2' });
    await expect.poll(panelHeading).toBe('EDIT CONTACT');
    await page.keyboard.press('ArrowLeft');
    await expect.poll(focused).toEqual({ id: 'rung-badge-1', name: 'Rung 2' });

    // Enter: the comment; Escape: back to the diagram, and the rung says its comment.
    await page.keyboard.press('Enter');
    expect(await page.evaluate(() => document.activeElement?.id)).toBe('rungComment');
    await page.keyboard.type('Outputs by path');
    await page.keyboard.press('Escape');
    expect(await diagram().evaluate((svg) => svg === document.activeElement)).toBe(true);
    expect(await page.locator('#rung-badge-1').getAttribute('aria-label')).toBe('Rung 2, Outputs by path');
    // Nothing is selected after Escape; an arrow comes back to the rung where the keyboard left.
    await page.keyboard.press('ArrowRight');
    await expect.poll(focused).toEqual({ id: 'rung-badge-1', name: 'Rung 2, Outputs by path' });

    // End: the rung's last instruction, drawn in its branch's last path.
    await page.keyboard.press('End');
    await expect.poll(focused).toEqual({ id: 'instruction-1-1-2-1', name: 'Output coil Q:0/3, rung 2' });
  });

  test('a tool added while a rung is selected goes to that rung', async () => {
    await toDiagram();
    await page.keyboard.press('Home');
    await page.keyboard.press('ArrowDown');
    await expect.poll(focused).toEqual({ id: 'rung-badge-2', name: 'Rung 3' });
    const rungThree = () => page.locator('[id^="instruction-2-"]').count();
    const before = await rungThree();
    await page.keyboard.press('Shift+F6');
    expect(await page.evaluate(() => document.activeElement?.closest('.toolbar') !== null)).toBe(true);
    await page.keyboard.press('Enter');
    await expect.poll(rungThree).toBe(before + 1);
  });
});

describe('instructions nested deeper than one branch', () => {
  // Rung 1: I:0/0, then OR with a first path of I:1/0 and an AND branch (paths I:1/1 | I:1/2, I:1/3),
  // and a second path of I:1/4; then the coil.
  const nested: LadderProgram = {
    name: 'Nested',
    cycleTime: 100,
    rungs: [
      rungOf(
        [
          no('I:0/0'),
          branch('OR', [no('I:1/0'), branch('AND', [no('I:1/1'), no('I:1/2')], [no('I:1/3')])], [no('I:1/4')]),
          coil('Q:0/0'),
        ],
        'rung-nested',
      ),
    ],
  };

  test('→ reaches each of them in drawing order, read by its own name, the ring around its compact branch', async () => {
    const folder = await mkdtemp(join(tmpdir(), 'rungwerk-keys-'));
    const file = join(folder, 'nested.json');
    await writeFile(file, JSON.stringify(nested));
    // A fresh page: the program edited above would first ask whether to discard its changes.
    await page.close();
    page = await session.browser.newPage({ viewport: { width: 1200, height: 800 } });
    await page.goto(session.site.url);
    await page.waitForSelector('svg text.ladder-rung-number');
    await page.keyboard.press('Control+o');
    await page.setInputFiles('.program-manager input[type=file]', file);
    await expect.poll(() => page.locator('[id^="instruction-0-"]').count()).toBe(9);
    await page.getByRole('button', { name: '✕ Close', exact: true }).click();

    await toDiagram();
    const seen: string[] = [];
    const compactId = 'instruction-0-1-0-1';
    for (let step = 0; step < 10; step++) {
      const { id, name } = await focused();
      seen.push(name ?? '');
      if (id?.startsWith(`${compactId}-`) === true) {
        // Not drawn itself: the ring stays on the compact branch that holds it, the panel shows it.
        expect(await ringAround(compactId)).toEqual({ encloses: true, visible: true });
        const address = await page.locator('.config-panel input[name="address"]').inputValue();
        expect(name).toContain(address);
        if (address === 'I:1/2') {
          await page.screenshot({ path: '/tmp/rungwerk-keyboard-nested-1200.png' });
          await page.setViewportSize({ width: 760, height: 700 });
          await page.screenshot({ path: '/tmp/rungwerk-keyboard-nested-760.png' });
          await page.setViewportSize({ width: 1200, height: 800 });
        }
      }
      await page.keyboard.press('ArrowRight');
    }
    expect(seen).toEqual([
      'Normally open contact I:0/0, rung 1',
      'OR branch, 2 paths, rung 1',
      'Normally open contact I:1/0, rung 1',
      'AND branch, 2 paths, rung 1',
      'Normally open contact I:1/1, rung 1',
      'Normally open contact I:1/2, rung 1',
      'Normally open contact I:1/3, rung 1',
      'Normally open contact I:1/4, rung 1',
      'Output coil Q:0/0, rung 1',
      'Output coil Q:0/0, rung 1',
    ]);
    // Each one nested is in the accessibility tree by its name, so a screen reader finds it too.
    const tree = await page.locator('.canvas-container').ariaSnapshot();
    expect(tree).toContain('img "Normally open contact I:1/2, rung 1"');
  });
});
