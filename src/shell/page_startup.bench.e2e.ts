import { expect, test } from 'vitest';
import { chromiumSession } from '../testing/chromium';
import { serveShippedPage } from '../testing/page_server';

// Figures, not pass or fail: how soon the built page (the three files the host compiles in)
// draws its first rungs in Chromium, from navigation start to DOMContentLoaded, to the core
// module's instance and to the first frame that holds a rung. Each round is a fresh browser
// context, so nothing is cached from the round before; one warm-up round goes first.
//   RUNGWERK_BENCH=1 RUNGWERK_DIST_DIR=build/dist npx vitest run --config vitest.e2e.config.ts \
//     src/shell/page_startup.bench.e2e.ts

declare global {
  interface Window {
    /** Milliseconds since navigation start at which each start-up step was seen. */
    startupMarks: { coreReady?: number; firstRungs?: number };
  }
}

const rounds = Math.max(1, Number(process.env.RUNGWERK_BENCH_ROUNDS ?? 10));

interface StartupFigures {
  readonly domContentLoaded: number;
  readonly coreReady: number;
  readonly firstRungs: number;
}

const session = chromiumSession(() => serveShippedPage());

/** What the page logs once its first rungs are drawn. */
const drawnMessage = 'startup: first rungs drawn';

/**
 * Watches the page from its first script on: the core is ready when a WebAssembly instance
 * exists (however the module is compiled), and the first rungs are drawn at the end of the frame
 * in which a rung's number is first in the document. That moment is logged to the console, so
 * the benchmark hears of it without running script of its own in the page before then (a
 * polling wait would compile and run its script in the very frames it times).
 */
function watchStartup(message: string) {
  window.startupMarks = {};
  const marks = window.startupMarks;
  const noteCoreReady = () => (marks.coreReady ??= performance.now());
  const instantiate = WebAssembly.instantiate.bind(WebAssembly);
  WebAssembly.instantiate = ((...args: Parameters<typeof WebAssembly.instantiate>) =>
    instantiate(...args).then((result: unknown) => {
      noteCoreReady();
      return result;
    })) as typeof WebAssembly.instantiate;
  const instantiateStreaming = WebAssembly.instantiateStreaming.bind(WebAssembly);
  WebAssembly.instantiateStreaming = (...args) =>
    instantiateStreaming(...args).then((result) => {
      noteCoreReady();
      return result;
    });
  WebAssembly.Instance = new Proxy(WebAssembly.Instance, {
    construct(target, args) {
      const instance = Reflect.construct(target, args) as WebAssembly.Instance;
      noteCoreReady();
      return instance;
    },
  });
  new MutationObserver((_records, observer) => {
    if (document.querySelector('svg .ladder-rung-number') === null) return;
    observer.disconnect();
    // After the frame's rendering steps: its paint has been issued.
    requestAnimationFrame(() =>
      setTimeout(() => {
        marks.firstRungs = performance.now();
        console.debug(message);
      }),
    );
  }).observe(document, { childList: true, subtree: true });
}

async function timeOneStart(): Promise<StartupFigures> {
  const context = await session.browser.newContext({ viewport: { width: 1200, height: 800 } });
  try {
    const page = await context.newPage();
    await page.addInitScript(watchStartup, drawnMessage);
    const drawn = page.waitForEvent('console', { predicate: (message) => message.text() === drawnMessage });
    await page.goto(session.site.url, { waitUntil: 'commit' });
    await drawn;
    return await page.evaluate(() => {
      const [navigation] = performance.getEntriesByType('navigation') as PerformanceNavigationTiming[];
      return {
        domContentLoaded: navigation!.domContentLoadedEventStart,
        coreReady: window.startupMarks.coreReady ?? Number.NaN,
        firstRungs: window.startupMarks.firstRungs!,
      };
    });
  } finally {
    await context.close();
  }
}

function spread(values: number[]): string {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  const median = sorted.length % 2 === 1 ? sorted[middle]! : (sorted[middle - 1]! + sorted[middle]!) / 2;
  return `${median.toFixed(0)} (${sorted[0]!.toFixed(0)}-${sorted.at(-1)!.toFixed(0)})`;
}

test('the built page: navigation start to its first rungs', async () => {
  await timeOneStart();
  const figures: StartupFigures[] = [];
  for (let round = 0; round < rounds; round++) figures.push(await timeOneStart());
  expect(figures.every((f) => f.coreReady <= f.firstRungs)).toBe(true);
  console.log(
    `Page alone in Chromium, ${rounds} rounds; ms from navigation start, median (min-max)\n` +
      `  DOMContentLoaded ${spread(figures.map((f) => f.domContentLoaded))}\n` +
      `  core module ready ${spread(figures.map((f) => f.coreReady))}\n` +
      `  first rungs drawn ${spread(figures.map((f) => f.firstRungs))}`,
  );
});
