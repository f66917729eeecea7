import type { Page } from 'playwright-core';

// The trace chart as the user sees it, read back from the pixels of its canvas: where a digital
// lane is high and where low, and the colour it is painted in. A lane is found by its row in the
// list of signals, which sits level with it; its high and low levels are the rows 6 pixels inside
// the lane's top and bottom, and scan n is drawn across [x(n), x(n + 1)) of the scans in view
// (the canvas's `data-first` and `data-last`). Only the inside of each scan's column is read, so
// that the edges between levels, the axis's lines and a cursor in the column's middle do not count.

/** What a digital lane shows over the scans in view. */
export interface LaneReading {
  readonly first: number;
  readonly last: number;
  /** The colour the lane's line is painted in, as `rgb(r, g, b)`: its most common opaque colour on its levels. */
  readonly colour: string;
  /** Per scan in view: 1 high, 0 low, 'both' (a bucket that holds both), null nothing drawn. */
  readonly levels: readonly (0 | 1 | 'both' | null)[];
}

/** Reads the digital lane labelled `label` once the chart has painted what the page holds now. */
export async function readTraceLane(page: Page, label: string): Promise<LaneReading> {
  return page.evaluate(async (label) => {
    // The chart paints at the animation frame after a change: two frames on, it has.
    for (let frame = 0; frame < 2; frame++) await new Promise((resolve) => requestAnimationFrame(resolve));
    const canvas = document.querySelector<HTMLCanvasElement>('.trace-chart canvas');
    const row = Array.from(document.querySelectorAll<HTMLElement>('.trace-signal')).find(
      (signal) => signal.dataset.signal === label,
    );
    if (canvas === null || row === undefined) throw new Error(`no lane labelled ${label} on the chart`);
    const context = canvas.getContext('2d')!;
    const chart = canvas.getBoundingClientRect();
    const lane = row.getBoundingClientRect();
    const scale = canvas.width / chart.width;
    const first = Number(canvas.dataset.first);
    const last = Number(canvas.dataset.last);
    const span = last - first + 1;
    const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const levelRow = (y: number) => Math.floor((Math.round(y) + 0.5) * scale);
    const rows = [levelRow(lane.top - chart.top + lane.height - 6), levelRow(lane.top - chart.top + 6)];
    const colourAt = (x: number, y: number): string | undefined => {
      if (y < 0 || y >= canvas.height) return undefined;
      const at = (y * canvas.width + x) * 4;
      return pixels[at + 3] === 255 ? `rgb(${pixels[at]}, ${pixels[at + 1]}, ${pixels[at + 2]})` : undefined;
    };
    // Each scan's inside columns, two pixels clear of its edges (its middle alone when narrower).
    const columns = Array.from({ length: span }, (_, index) => {
      const left = Math.ceil(((index / span) * chart.width + 2) * scale);
      const right = Math.floor((((index + 1) / span) * chart.width - 2) * scale);
      const middle = Math.floor(((index + 0.5) / span) * chart.width * scale);
      return right >= left ? Array.from({ length: right - left + 1 }, (_, n) => left + n) : [middle];
    });
    const counts = new Map<string, number>();
    for (const xs of columns)
      for (const x of xs)
        for (const y of rows) {
          const colour = colourAt(x, y);
          if (colour !== undefined) counts.set(colour, (counts.get(colour) ?? 0) + 1);
        }
    const colour = [...counts].sort((a, b) => b[1] - a[1])[0]?.[0] ?? '';
    const levels = columns.map((xs) => {
      const [low, high] = rows.map((y) => xs.some((x) => colourAt(x, y) === colour));
      return low && high ? 'both' : high ? 1 : low ? 0 : null;
    });
    return { first, last, colour, levels };
  }, label);
}

/**
 * The scans in view at which the lane's level changes, from nothing drawn to a level included
 * (a signal added after the trace began); the empty columns after the newest scan are not a change.
 */
export async function traceLaneChanges(page: Page, label: string): Promise<number[]> {
  const { first, levels } = await readTraceLane(page, label);
  const drawn = [...levels];
  while (drawn.length > 0 && drawn.at(-1) === null) drawn.pop();
  return drawn.flatMap((level, index) => (index > 0 && level !== drawn[index - 1] ? [first + index] : []));
}

/** How many scans the chart shows now, from its `data-first` and `data-last`. */
export function scansInView(page: Page): Promise<number> {
  return page
    .getByRole('img', { name: 'Trace chart' })
    .evaluate((chart) => Number(chart.dataset.last) - Number(chart.dataset.first) + 1);
}
