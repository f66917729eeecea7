import { describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { injectAxe } from '../testing/axe_check';
import { chromiumSession } from '../testing/chromium';
import { contrastRatio, rgbOf } from '../testing/colour_contrast';
import { appPage, serveBuiltPage } from '../testing/page_server';

// The desktop's dark style and high-contrast setting on the real page in Chromium, emulated as
// the web view reports them: text readable by axe-core's colour-contrast rule on the screens a
// user meets first, and the diagram's power flow still told apart by colour.

const session = chromiumSession(() => serveBuiltPage(appPage));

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
  await injectAxe(page);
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

  test('every text of the diagram reads at 4.5:1 on what lies under it, in the variants', async () => {
    for (const style of styles) {
      const page = await pageIn(style);
      await page.getByRole('button', { name: '▶ Start' }).click();
      await page.locator('g.element-plate.active').first().waitFor();
      await page.mouse.move(1, 790);
      const texts = await page.evaluate(diagramTextContrast);
      const worst = [...texts].sort((a, b) => a.ratio - b.ratio);
      console.log(
        `${style.name}: ${texts.length} diagram texts, lowest ${worst
          .slice(0, 3)
          .map((t) => `${t.ratio.toFixed(2)} (${t.text})`)
          .join(', ')}`,
      );
      if (style.name !== 'light') expect(worst.filter((t) => t.ratio < 4.5)).toEqual([]);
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
      const painted = await page.evaluate(() => {
        const stroke = (selector: string) => getComputedStyle(document.querySelector(selector)!).stroke;
        return {
          canvas: getComputedStyle(document.querySelector('.canvas-container svg > rect')!).fill,
          live: stroke('.canvas-container svg line[stroke="var(--wire-active)"]'),
          dead: stroke('.canvas-container svg line[stroke="var(--wire-inactive)"]'),
        };
      });
      const canvas = rgbOf(painted.canvas);
      const ratios = {
        live: contrastRatio(rgbOf(painted.live, canvas), canvas),
        dead: contrastRatio(rgbOf(painted.dead, canvas), canvas),
        sameColour: painted.live === painted.dead,
      };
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

/**
 * Each visible text of the diagram with its contrast against what is painted under its middle
 * (a gradient counts as the page's colour, so a text over one needs a halo to pass):
 * the shapes found there, each with its own opacity and its group's, laid over the page's colour
 * from the lowest up. axe-core leaves SVG text out, so the diagram is measured here.
 */
function diagramTextContrast(): { text: string; ratio: number }[] {
  type Rgba = [number, number, number, number];
  const parse = (colour: string): Rgba | undefined => {
    const parts = colour.match(/[\d.]+/g)?.map(Number);
    if (!parts || parts.length < 3 || colour.startsWith('url')) return undefined;
    return [parts[0]!, parts[1]!, parts[2]!, parts[3] ?? 1];
  };
  const opacityOf = (element: Element): number => {
    let opacity = 1;
    for (let e: Element | null = element; e && !(e instanceof SVGSVGElement); e = e.parentElement) {
      opacity *= Number(getComputedStyle(e).opacity);
    }
    return opacity;
  };
  const over = (top: Rgba, under: [number, number, number]): [number, number, number] =>
    [0, 1, 2].map((i) => top[i]! * top[3] + under[i]! * (1 - top[3])) as [number, number, number];
  const luminance = (rgb: [number, number, number]) => {
    const [r, g, b] = rgb.map((v) => {
      const c = v / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r! + 0.7152 * g! + 0.0722 * b!;
  };
  const svg = document.querySelector('.canvas-container svg')!;
  const base = parse(getComputedStyle(svg.querySelector(':scope > rect')!).fill)!;
  const result: { text: string; ratio: number }[] = [];
  for (const text of Array.from(svg.querySelectorAll('text'))) {
    const box = text.getBoundingClientRect();
    if (box.width === 0 || !(text.textContent ?? '').trim()) continue;
    const x = box.left + box.width / 2;
    const y = box.top + box.height / 2;
    if (y > window.innerHeight || x > window.innerWidth) continue;
    const under = document
      .elementsFromPoint(x, y)
      .filter(
        (e) => e !== text && svg.contains(e) && e instanceof SVGGeometryElement && !(e instanceof SVGLineElement),
      );
    let background: [number, number, number] = [base[0], base[1], base[2]];
    for (const shape of under.reverse()) {
      const fill = parse(getComputedStyle(shape).fill);
      if (fill === undefined) continue;
      background = over([fill[0], fill[1], fill[2], fill[3] * opacityOf(shape)], background);
    }
    const style = getComputedStyle(text);
    // A text drawn over its own outline (a halo) reads against the outline, whatever lies under.
    const halo = parse(style.stroke);
    if (halo !== undefined && style.paintOrder.startsWith('stroke') && parseFloat(style.strokeWidth) >= 2) {
      background = over(halo, background);
    }
    const own = parse(style.fill)!;
    const colour = over([own[0], own[1], own[2], own[3] * opacityOf(text)], background);
    const [hi, lo] = [luminance(colour), luminance(background)].sort((a, b) => b - a);
    result.push({ text: (text.textContent ?? '').trim(), ratio: (hi! + 0.05) / (lo! + 0.05) });
  }
  return result;
}
