import { createRequire } from 'node:module';
import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { chromiumSession } from '../testing/chromium';
import { appPage, serveBuiltPage } from '../testing/page_server';

// The desktop's dark style and high-contrast setting on the real page in Chromium, emulated as
// the web view reports them: text readable by axe-core's colour-contrast rule on the screens a
// user meets first, and the diagram's power flow still told apart by colour.

const session = chromiumSession(() => serveBuiltPage(appPage));
const axeScript = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

interface Style {
  readonly name: string;
  readonly colorScheme: 'light' | 'dark';
  readonly contrast: 'no-preference' | 'more';
}

const styles: readonly Style[] = [
  { name: 'light', colorScheme: 'light', contrast: 'no-preference' },
  { name: 'dark', colorScheme: 'dark', contrast: 'no-preference' },
  { name: 'high contrast', colorScheme: 'light', contrast: 'more' },
  { name: 'dark high contrast', colorScheme: 'dark', contrast: 'more' },
];

/** The screens, each reached from the page as loaded. */
const screens: readonly { readonly name: string; open(page: Page): Promise<void> }[] = [
  { name: 'start screen', open: async () => {} },
  {
    name: 'panel open',
    async open(page) {
      await page.locator('g.element-plate').first().click();
      await page.locator('.config-panel').waitFor();
    },
  },
  {
    name: 'drawer open, running',
    async open(page) {
      await page.getByRole('button', { name: '▶ Start' }).click();
      await page.locator('g.element-plate.active').first().waitFor();
      await page.getByRole('button', { name: 'Data', exact: true }).click();
      await page.locator('.data-drawer').waitFor();
    },
  },
];

async function pageIn(style: Style): Promise<Page> {
  // Without motion, so that no colour is read halfway through a transition.
  const page = await session.browser.newPage({
    viewport: { width: 1280, height: 800 },
    colorScheme: style.colorScheme,
    contrast: style.contrast,
    reducedMotion: 'reduce',
  });
  await page.goto(session.site.url);
  await page.waitForSelector('svg text.ladder-rung-number');
  return page;
}

interface ContrastFailure {
  readonly impact: string;
  readonly target: string;
  readonly summary: string;
}

/** axe-core's colour-contrast failures of the serious and critical kind, one entry a node. */
async function contrastFailures(page: Page): Promise<ContrastFailure[]> {
  await page.addScriptTag({ path: axeScript });
  // The pointer away from whatever was clicked, so that no hover colour is mistaken for the rest.
  await page.mouse.move(1, 790);
  return page.evaluate(async () => {
    const axe = (window as unknown as { axe: typeof import('axe-core') }).axe;
    const result = await axe.run(document, { runOnly: { type: 'rule', values: ['color-contrast'] } });
    return result.violations.flatMap((violation) =>
      violation.nodes
        .filter((node) => node.impact === 'serious' || node.impact === 'critical')
        .map((node) => ({
          impact: node.impact ?? '',
          target: node.target.join(' '),
          summary: (node.failureSummary ?? '').replace(/\s+/g, ' ').slice(0, 240),
        })),
    );
  });
}

// The light look's own failures, left as the seed chose its colours: its muted grey on white
// (toolbar headings, the cycle text) and white on its success green (the Start button). Any other
// colour pair failing in light is a fault of ours.
const seedColourPairs = [
  'foreground color: #7f8f9e, background color: #ffffff',
  'foreground color: #ffffff, background color: #1a8a3c',
];

describe('desktop styles', () => {
  for (const style of styles.filter((s) => s.name !== 'light')) {
    test(`${style.name}: no serious or critical colour-contrast failure on the first screens`, async () => {
      for (const screen of screens) {
        const page = await pageIn(style);
        await screen.open(page);
        const failures = await contrastFailures(page);
        console.log(`axe colour-contrast, ${style.name}, ${screen.name}: ${failures.length}`);
        expect({ screen: screen.name, failures }).toEqual({ screen: screen.name, failures: [] });
        await page.close();
      }
    });
  }

  test('light: the only contrast failures are the seed colours', async () => {
    for (const screen of screens) {
      const page = await pageIn(styles[0]!);
      await screen.open(page);
      const failures = await contrastFailures(page);
      console.log(`axe colour-contrast, light, ${screen.name}: ${failures.length}`);
      for (const failure of failures) console.log(`  ${failure.target}: ${failure.summary}`);
      const foreign = failures.filter((f) => !seedColourPairs.some((colour) => f.summary.includes(colour)));
      expect(foreign).toEqual([]);
      await page.close();
    }
  });

  test('the power flow keeps its colours apart, and apart from the canvas, in every style', async () => {
    for (const style of styles) {
      const page = await pageIn(style);
      await page.getByRole('button', { name: '▶ Start' }).click();
      await page
        .locator('.canvas-container svg line[stroke="var(--wire-active)"]')
        .first()
        .waitFor({ state: 'attached' });
      const ratios = await page.evaluate(() => {
        const rgb = (colour: string): number[] => {
          const probe = document.createElement('div');
          probe.style.color = colour;
          document.body.append(probe);
          const parts = getComputedStyle(probe)
            .color.match(/[\d.]+/g)!
            .map(Number);
          probe.remove();
          return parts.slice(0, 3);
        };
        const luminance = (colour: string) => {
          const [r, g, b] = rgb(colour).map((v) => {
            const c = v / 255;
            return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
          });
          return 0.2126 * r! + 0.7152 * g! + 0.0722 * b!;
        };
        const ratio = (a: string, b: string) => {
          const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
          return (hi! + 0.05) / (lo! + 0.05);
        };
        const stroke = (selector: string) => getComputedStyle(document.querySelector(selector)!).stroke;
        const canvas = getComputedStyle(document.querySelector('.canvas-container svg > rect')!).fill;
        const live = stroke('.canvas-container svg line[stroke="var(--wire-active)"]');
        const dead = stroke('.canvas-container svg line[stroke="var(--wire-inactive)"]');
        return {
          live: ratio(live, canvas),
          dead: ratio(dead, canvas),
          sameColour: live === dead,
        };
      });
      console.log(
        `${style.name}: energised wire ${ratios.live.toFixed(2)}:1, unenergised ${ratios.dead.toFixed(2)}:1 against the canvas`,
      );
      // Wires are graphics: WCAG asks 3:1 of them against what lies beside them.
      expect(ratios.sameColour).toBe(false);
      expect(ratios.live).toBeGreaterThanOrEqual(3);
      expect(ratios.dead).toBeGreaterThanOrEqual(3);
      await page.close();
    }
  });
});
