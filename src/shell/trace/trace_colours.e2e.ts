import { describe, expect, test } from 'vitest';
import { chromiumSession } from '../../testing/chromium';
import { contrastRatio, rgbOf } from '../../testing/colour_contrast';
import { appPage, serveBuiltPage } from '../../testing/page_server';
import { readTraceLane } from '../../testing/trace_chart_pixels';
import { traceColours } from './trace_rules';

// The trace's signal colours against the chart beneath them, in the light look and in the
// desktop's dark and high-contrast styles, measured on the lanes' pixels as Chromium paints them.

const session = chromiumSession(() => serveBuiltPage(appPage));

const styles = [
  { name: 'light', colorScheme: 'light', contrast: 'no-preference' },
  { name: 'dark', colorScheme: 'dark', contrast: 'no-preference' },
  { name: 'high contrast', colorScheme: 'light', contrast: 'more' },
  { name: 'dark high contrast', colorScheme: 'dark', contrast: 'more' },
] as const;

describe('trace signal colours', () => {
  test('every lane colour stands out 3:1 from the chart in every style; light draws the palette as it is', async () => {
    for (const style of styles) {
      const page = await session.browser.newPage({
        viewport: { width: 1200, height: 900 },
        colorScheme: style.colorScheme,
        contrast: style.contrast,
        reducedMotion: 'reduce',
      });
      await page.goto(session.site.url);
      await page.waitForSelector('svg text.ladder-rung-number');
      // A lane for each colour: T adds the selected contact's input, and Space sets it, so that
      // the lane has values to draw.
      const lanes = page.locator('.trace-signal');
      const plates = page.locator('g.element-plate[role="img"]', { hasText: 'I:' });
      for (let plate = 0; (await lanes.count()) < traceColours.length; plate++) {
        await plates.nth(plate).click();
        await page.keyboard.press('t');
        await page.keyboard.press('Space');
      }
      expect(await lanes.count()).toBe(traceColours.length);
      // A few scans, so that the lanes draw a line to look at.
      for (let scan = 1; scan <= 5; scan++) {
        await page.keyboard.press('F10');
        await expect.poll(() => page.locator('.footer .cycle').innerText()).toBe(`Cycle: ${scan}`);
      }
      const under = await page.evaluate(() => {
        // The chart itself is transparent: the first ancestor with a background is what lies under it.
        let under: Element | null = document.querySelector('.trace-chart');
        while (under !== null && getComputedStyle(under).backgroundColor === 'rgba(0, 0, 0, 0)')
          under = under.parentElement;
        return getComputedStyle(under ?? document.body).backgroundColor;
      });
      // Given: the colour each lane's swatch holds; shown: the colour its line is painted in.
      const lanesShown = [];
      const labels = await page
        .locator('.trace-signal')
        .evaluateAll((rows) => rows.map((row) => (row as HTMLElement).dataset.signal ?? ''));
      for (const label of labels)
        lanesShown.push({
          given: await page.getByLabel(`Colour of ${label}`, { exact: true }).inputValue(),
          shown: (await readTraceLane(page, label)).colour,
        });
      const painted = { chart: under, lanes: lanesShown };
      const chart = rgbOf(painted.chart);
      const ratios = painted.lanes.map((lane) => ({ ...lane, ratio: contrastRatio(rgbOf(lane.shown, chart), chart) }));
      console.log(
        `trace lanes, ${style.name}, on ${painted.chart}: ` +
          ratios.map((lane) => `${lane.given} → ${lane.shown} ${lane.ratio.toFixed(2)}:1`).join(', '),
      );
      expect(ratios.map((lane) => lane.given)).toEqual(traceColours);
      // The light look draws the palette as it is.
      if (style.name === 'light') expect(ratios.map((lane) => rgbOf(lane.shown))).toEqual(traceColours.map(hexToRgb));
      expect(ratios.filter((lane) => lane.ratio < 3)).toEqual([]);
      // As many colours as lanes, so that each lane is told apart by its colour.
      expect(new Set(ratios.map((lane) => lane.shown)).size).toBe(traceColours.length);
      await page.screenshot({ path: `/tmp/rungwerk-trace-${style.name.replaceAll(' ', '-')}.png` });
      // The desktop turned dark while the chart is shown: its lanes take the dark style's shades.
      if (style.name === 'light') {
        await page.emulateMedia({ colorScheme: 'dark' });
        await expect.poll(async () => (await readTraceLane(page, labels[0]!)).colour).toBe('rgb(96, 165, 250)');
      }
      await page.close();
    }
  });
});

function hexToRgb(hex: string): readonly [number, number, number] {
  const value = Number.parseInt(hex.slice(1), 16);
  return [(value >> 16) & 255, (value >> 8) & 255, value & 255];
}
