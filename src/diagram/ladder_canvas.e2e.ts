import { writeFileSync } from 'node:fs';
import { beforeAll, describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { chromiumSession } from '../testing/chromium';
import { runningDemo, type StateSpec } from '../testing/engine_states';
import { serveBuiltPage } from '../testing/page_server';

const session = chromiumSession(() => serveBuiltPage('src/diagram/harness/canvas_harness.html'));
let page: Page;

beforeAll(async () => {
  page = await session.browser.newPage({ viewport: { width: 1200, height: 800 } });
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(session.site.url);
  await page.waitForFunction(() => window.canvasHarness !== undefined);
  expect(errors).toEqual([]);
});

/** A close-up of rungs 2 to 4 at two device pixels per CSS pixel, for looking at symbols. */
async function zoomedShot(path: string, given: StateSpec): Promise<void> {
  const zoomed = await session.browser.newPage({ viewport: { width: 1200, height: 800 }, deviceScaleFactor: 2 });
  await zoomed.goto(session.site.url);
  await zoomed.waitForFunction(() => window.canvasHarness !== undefined);
  await zoomed.evaluate((s) => window.canvasHarness.show(s), given);
  await nextFrames(zoomed);
  await transitionsSettled(zoomed);
  await zoomed.screenshot({ path, clip: { x: 280, y: 150, width: 560, height: 540 } });
  await zoomed.close();
}

const show = (given: StateSpec) => page.evaluate((s) => window.canvasHarness.show(s), given);

/** Computed paint of the first element matching a selector. */
const paint = (selector: string) =>
  page.$eval(selector, (element) => {
    const style = getComputedStyle(element);
    return { fill: style.fill, stroke: style.stroke, strokeWidth: style.strokeWidth, fontWeight: style.fontWeight };
  });

/** Resolves once the browser has drawn two more frames: events of the first frame have been handled and drawn. */
const nextFrames = (target: Page = page) =>
  target.evaluate(() => new Promise<void>((done) => requestAnimationFrame(() => requestAnimationFrame(() => done()))));

/** Resolves once every colour transition running in the page has finished. */
const transitionsSettled = (target: Page = page) =>
  target.evaluate(() =>
    Promise.all(
      document
        .getAnimations()
        .filter((animation) => animation instanceof CSSTransition)
        .map((animation) => animation.finished),
    ).then(() => undefined),
  );

describe('Branch Demo in Chromium', () => {
  test('stopped: the theme colours the drawing through its tokens', async () => {
    await page.evaluate(() => window.canvasHarness.load('demo'));
    await show({});
    await page.screenshot({ path: '/tmp/rungwerk-branch-demo-stopped.png' });

    // Tokens inside presentation attributes resolve: an idle wire is --wire-inactive.
    const wire = await paint('svg line[style*="transition: stroke"]');
    expect(wire).toMatchObject({ stroke: 'rgb(106, 123, 140)', strokeWidth: '2px' });
    // An idle plate is white with the strong border; its label grey and normal weight.
    expect(await paint('g.element-plate:not(.active) rect.element-bg')).toMatchObject({
      fill: 'rgb(255, 255, 255)',
      stroke: 'rgb(168, 180, 190)',
    });
    expect(await paint('g.element-plate:not(.active) text.element-label')).toMatchObject({
      fill: 'rgb(74, 90, 106)',
      fontWeight: '400',
    });
    // The NC contact of rung 3 conducts with no inputs: lit although stopped.
    const litPlates = await page.$$eval('g.element-plate.active', (groups) => groups.map((g) => g.textContent));
    expect(litPlates).toEqual(['I:0/3XIO', 'I:0/8XIO', 'I:1/1XIO']);
    expect(await paint('g.element-plate.active text.element-label')).toMatchObject({
      fill: 'rgb(26, 138, 60)',
      fontWeight: '700',
    });
  });

  test('running: live wires and plates turn green and pulse', async () => {
    await show(runningDemo);
    // Let the colour transitions settle before taking the picture.
    await nextFrames();
    await transitionsSettled();
    await page.screenshot({ path: '/tmp/rungwerk-branch-demo-running.png' });
    await zoomedShot('/tmp/rungwerk-branch-demo-running-zoom.png', runningDemo);

    expect(await paint('svg line[stroke="var(--wire-active)"]')).toMatchObject({
      stroke: 'rgb(26, 138, 60)',
      strokeWidth: '2.5px',
    });
    const plate = await page.$eval('g.element-plate.active rect.element-bg', (rect) => ({
      fill: getComputedStyle(rect).fill,
      animation: getComputedStyle(rect).animationName,
      playState: rect.getAnimations()[0]?.playState,
    }));
    expect(plate).toEqual({ fill: 'rgb(230, 249, 238)', animation: 'pulse-green', playState: 'running' });
    const plateCount = await page.$$eval('rect.element-bg', (rects) => rects.length);
    const activeCount = await page.$$eval('g.element-plate.active rect.element-bg', (rects) => rects.length);
    expect(activeCount).toBe(plateCount);
  });

  test('the pulse keeps running across scans: plates are updated, not recreated', async () => {
    await show(runningDemo);
    await nextFrames();
    // Keep hold of every plate's element and running animation, then scan ten times, each drawn,
    // flipping an input that rung 1 reads so that a rung really redraws.
    const before = await page.evaluate(() => {
      const rects = Array.from(document.querySelectorAll('rect.element-bg'));
      const held = rects.map((rect) => ({ rect, animation: rect.getAnimations()[0]! }));
      (window as unknown as { held: typeof held }).held = held;
      return held.map((h) => ({ startTime: Number(h.animation.startTime), time: Number(h.animation.currentTime) }));
    });
    for (let scan = 0; scan < 10; scan++) {
      await show({
        ...runningDemo,
        cycle: 43 + scan,
        inputs: { ...runningDemo.inputs, 'I:0/0': scan % 2 === 0 ? false : true },
      });
      await nextFrames();
    }
    const after = await page.evaluate(() => {
      const held = (window as unknown as { held: Array<{ rect: Element; animation: Animation }> }).held;
      const rects = Array.from(document.querySelectorAll('rect.element-bg'));
      return held.map((h, i) => ({
        sameElement: rects[i] === h.rect,
        sameAnimation: h.rect.getAnimations()[0] === h.animation,
        playState: h.animation.playState,
        startTime: Number(h.animation.startTime),
        time: Number(h.animation.currentTime),
      }));
    });
    expect(after.length).toBe(before.length);
    after.forEach((plate, i) => {
      expect(plate).toMatchObject({ sameElement: true, sameAnimation: true, playState: 'running' });
      // A restarted animation would have a new start time; this one kept its own and went on.
      expect(plate.startTime).toBe(before[i]!.startTime);
      expect(plate.time).toBeGreaterThan(before[i]!.time);
    });
    // Rung 1's contact followed the last scan (I:0/0 on): its bars are green again.
    const bars = await page.$$eval('svg > g:nth-of-type(3) g.element-plate line', (lines) =>
      lines.map((l) => l.getAttribute('stroke')),
    );
    expect(bars.slice(0, 2)).toEqual(['var(--success)', 'var(--success)']);
  });

  test('a click on a symbol inside a branch path reports the enclosing branch', async () => {
    await show({});
    const clicksBefore = await page.evaluate(() => window.canvasHarness.clicks.length);
    const box = await page.$$eval('g.element-plate', (groups) => {
      const target = groups.find((g) => g.textContent === 'I:0/4XIC')!;
      const r = target.getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    });
    await page.mouse.click(box.x, box.y);
    const clicks = await page.evaluate(() => window.canvasHarness.clicks.slice());
    expect(clicks.slice(clicksBefore)).toEqual([[1, 1, 'contact']]);
  });
});

describe('a program of 1,000 rungs', () => {
  test('is drawn around the view: scrolled to rung 500, the rungs on screen are there', async () => {
    await page.evaluate(() => window.canvasHarness.load(1000));
    // Rung 500 is index 499 and reads I:499/0 first.
    await show({ running: true, inputs: { 'I:499/0': true } });
    const height = await page.$eval('svg', (svg) => Number(svg.getAttribute('height')));
    // Generated rungs repeat the heights 100, 160, 100, 160: 130 on average.
    expect(height).toBe(56 + 130_000);
    const top = 28 + Array.from({ length: 499 }, (_, i) => (i % 2 === 1 ? 160 : 100)).reduce((a, b) => a + b, 0);
    await page.evaluate((y) => window.canvasHarness.scrollTo(y), top);
    await nextFrames();
    await page.screenshot({ path: '/tmp/rungwerk-1000-rungs-at-500.png' });
    const onScreen = await page.evaluate(() =>
      Array.from(document.querySelectorAll('text.ladder-rung-number'))
        .filter((t) => {
          const r = t.getBoundingClientRect();
          return r.bottom > 0 && r.top < innerHeight;
        })
        .map((t) => Number(t.textContent)),
    );
    expect(onScreen[0]).toBe(500);
    expect(onScreen.length).toBeGreaterThanOrEqual(5);
    // Only the rungs around the view are in the document.
    const drawn = await page.$$eval('text.ladder-rung-number', (numbers) => numbers.length);
    expect(drawn).toBeLessThan(60);
    // The rung at the top of the view shows its power: I:499/0 closes its first contact.
    const firstPlate = await page.evaluate(() => {
      const number = Array.from(document.querySelectorAll('text.ladder-rung-number')).find(
        (t) => t.textContent === '500',
      )!;
      return number.parentElement!.querySelector('g.element-plate line')!.getAttribute('stroke');
    });
    expect(firstPlate).toBe('var(--success)');
  });
});

describe('a large program drawn around the view, at every width', () => {
  interface ViewShot {
    /** Rung numbers whose text lies wholly inside the canvas area's view. */
    readonly numbers: number[];
    /** Every rung group that reaches into the view: its place on screen and its markup. */
    readonly groups: string[];
    /** The view as pixels; left out for the largest program, whose whole drawing paints too slowly. */
    readonly picture?: Buffer;
  }

  /** What the canvas area shows right now. */
  async function viewShot(withPicture: boolean): Promise<ViewShot> {
    await nextFrames();
    const { numbers, groups, area } = await page.evaluate(() => {
      const element = document.querySelector('.canvas-container')!;
      const box = element.getBoundingClientRect();
      const bottom = box.top + element.clientHeight;
      const texts = Array.from(document.querySelectorAll('text.ladder-rung-number'));
      return {
        numbers: texts
          .filter((text) => {
            const r = text.getBoundingClientRect();
            return r.top >= box.top && r.bottom <= bottom;
          })
          .map((text) => Number(text.textContent)),
        groups: texts
          .map((text) => ({ group: text.parentElement!, r: text.parentElement!.getBoundingClientRect() }))
          .filter(({ r }) => r.bottom > box.top && r.top < bottom)
          .map(({ group, r }) => `${r.top.toFixed(2)} ${group.outerHTML}`),
        area: { x: box.x, y: box.y, width: element.clientWidth, height: element.clientHeight },
      };
    });
    if (!withPicture) return { numbers, groups };
    return { numbers, groups, picture: await page.screenshot({ clip: area, animations: 'disabled' }) };
  }

  // Generated rungs repeat the heights 100, 160, 100, 160: rung i (from 0) starts at this y.
  const bandTop = (i: number) => 28 + 100 * Math.ceil(i / 2) + 160 * Math.floor(i / 2);

  // The two ends of the scroll, and the middle rung at the top of the view.
  type Place = { readonly name: string; readonly at: 'start' | 'end' | number; readonly rung: number };
  const places = (rungs: number): Place[] => [
    { name: 'top', at: 'start', rung: 1 },
    { name: 'middle', at: bandTop(rungs / 2 - 1), rung: rungs / 2 },
    { name: 'end', at: 'end', rung: rungs },
  ];
  const scrollTo = (place: Place) =>
    page.evaluate((at) => {
      const area = document.querySelector('.canvas-container')!;
      if (typeof at === 'number') window.canvasHarness.scrollTo(at);
      else area.scrollTop = at === 'start' ? 0 : area.scrollHeight;
    }, place.at);

  const widths = [
    { viewport: 1200, panel: false },
    { viewport: 1200, panel: true },
    { viewport: 800, panel: false },
    { viewport: 800, panel: true },
  ];

  test.each([100, 1000, 10_000])(
    '%d rungs: the rungs drawn cover the view at the top, middle and end, as the whole drawing would',
    async (rungs) => {
      const withPicture = rungs <= 1000;
      /** The view at every width and place, in this order. */
      const shots = async (check: (shot: ViewShot, place: Place, where: string) => void) => {
        const taken: ViewShot[] = [];
        for (const { viewport, panel } of widths) {
          await page.setViewportSize({ width: viewport, height: 800 });
          await page.evaluate((open) => window.canvasHarness.setPanel(open), panel);
          for (const place of places(rungs)) {
            await scrollTo(place);
            const shot = await viewShot(withPicture);
            check(shot, place, `${rungs}-${place.name}-${viewport}${panel ? '-panel' : ''}`);
            taken.push(shot);
          }
        }
        return taken;
      };
      await page.evaluate((n) => window.canvasHarness.load(n), rungs);
      await show({});
      const windowed = await shots((shot, place, where) => {
        expect(shot.numbers, where).toContain(place.rung);
        if (rungs === 1000 && where.endsWith('panel'))
          writeFileSync(`/tmp/rungwerk-window-${where}.png`, shot.picture!);
      });
      // The same places with every rung drawn; the whole drawing is made once, since it is slow.
      await page.evaluate(() => window.canvasHarness.setMode('whole-memo'));
      let index = 0;
      await shots((whole, _place, where) => {
        const shot = windowed[index++]!;
        expect(shot.numbers, where).toEqual(whole.numbers);
        expect(shot.groups, where).toEqual(whole.groups);
        if (whole.picture !== undefined && !shot.picture!.equals(whole.picture)) {
          writeFileSync(`/tmp/rungwerk-window-${where}-windowed.png`, shot.picture!);
          writeFileSync(`/tmp/rungwerk-window-${where}-whole.png`, whole.picture);
          expect.fail(`the windowed drawing differs from the whole drawing at ${where} (pictures in /tmp)`);
        }
      });
      await page.evaluate(() => window.canvasHarness.setMode('canvas'));
      await page.evaluate(() => window.canvasHarness.setPanel(false));
      await page.setViewportSize({ width: 1200, height: 800 });
    },
    1_200_000,
  );
});
