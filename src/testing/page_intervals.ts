import type { Page } from 'playwright-core';

// The page's periodic timers, taken over before its scripts run: each interval is recorded with
// the period it asked for and fires only when the test fires it. A test then checks the period
// itself and drives scans one by one, instead of counting what happened in some wall-clock time.

declare global {
  interface Window {
    pageIntervals: {
      /** The periods of the intervals that are set now, in the order they were set. */
      periods(): number[];
      /** Fires every interval that is set, `count` times over. */
      fire(count: number): void;
    };
    /** Milliseconds from each tick to its redraw laid out, for `count` ticks (see `timeTicks`). */
    timeTicks(count: number): Promise<number[]>;
  }
}

export async function takeOverIntervals(page: Page): Promise<void> {
  await page.addInitScript(() => {
    const intervals = new Map<number, { tick: () => void; period: number }>();
    let next = 1;
    window.setInterval = ((tick: () => void, period?: number) => {
      intervals.set(next, { tick, period: period ?? 0 });
      return next++;
    }) as typeof window.setInterval;
    window.clearInterval = ((id?: number) => {
      if (id !== undefined) intervals.delete(id);
    }) as typeof window.clearInterval;
    window.pageIntervals = {
      periods: () => [...intervals.values()].map((interval) => interval.period),
      fire(count) {
        for (let i = 0; i < count; i++) for (const interval of [...intervals.values()]) interval.tick();
      },
    };
  });
}

export const intervalPeriods = (page: Page): Promise<number[]> => page.evaluate(() => window.pageIntervals.periods());
export const fireIntervals = (page: Page, count: number): Promise<void> =>
  page.evaluate((times) => window.pageIntervals.fire(times), count);

/**
 * Takes over the intervals and adds `window.timeTicks`, which fires them tick by tick and times
 * each tick to its redraw laid out, letting the browser paint between ticks as the run timer does.
 */
export async function takeOverIntervalsAndTimeTicks(page: Page): Promise<void> {
  await takeOverIntervals(page);
  await page.addInitScript(() => {
    window.timeTicks = async (count) => {
      const times: number[] = [];
      for (let i = 0; i < count; i++) {
        const started = performance.now();
        window.pageIntervals.fire(1);
        // The frame redraws in the microtasks that the binding's new state queued.
        await Promise.resolve();
        await Promise.resolve();
        void document.body.offsetHeight;
        times.push(performance.now() - started);
        await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
      }
      return times;
    };
  });
}

/** The value at fraction `p` of sorted samples. */
export const percentile = (sorted: readonly number[], p: number): number =>
  sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))]!;
