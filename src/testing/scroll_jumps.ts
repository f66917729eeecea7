import type { Page } from 'playwright-core';

// Jumps of a scrolling area to other places, each timed from setting the scroll position to the
// view drawn and laid out, for the benchmarks of large drawings and long tables.

/** One jump, in milliseconds from setting the scroll position. */
export interface ScrollJump {
  /** Until the scroll event (which waits for the next frame). */
  readonly event: number;
  /** Until the view is drawn and laid out, after every scroll listener and what it rendered. */
  readonly drawn: number;
  /** Until the frame after the one drawn. */
  readonly frame: number;
}

/**
 * Jumps the area that `scroller` selects `count` times to places spread over its height, each
 * after a frame, and times each jump. `drawn` lays out the element that `content` selects inside
 * the area (the drawing, the table's rows) as well as the page.
 */
export function timeScrollJumps(page: Page, scroller: string, content: string, count: number): Promise<ScrollJump[]> {
  return page.evaluate(
    async ([scrollerSelector, contentSelector, jumps]) => {
      const area = document.querySelector(scrollerSelector)!;
      const frame = () => new Promise<number>((done) => requestAnimationFrame(() => done(performance.now())));
      const samples: Array<{ event: number; drawn: number; frame: number }> = [];
      for (let jump = 0; jump < jumps; jump++) {
        await frame();
        const target = ((jump * 0.382 + 0.1) % 1) * (area.scrollHeight - area.clientHeight);
        let start = 0;
        const sample = await new Promise<{ event: number; drawn: number; frame: number }>((done) => {
          let event = 0;
          // The capture listener runs before the area's own; the target listener, added last,
          // after it and after the render that the area's listener queued (microtasks run
          // between listeners).
          const first = () => (event = performance.now());
          const last = () => {
            void document.body.getBoundingClientRect();
            void area.querySelector(contentSelector)?.getBoundingClientRect();
            const drawn = performance.now();
            removeEventListener('scroll', first, true);
            area.removeEventListener('scroll', last);
            requestAnimationFrame(() => requestAnimationFrame(() => done({ event, drawn, frame: performance.now() })));
          };
          addEventListener('scroll', first, true);
          area.addEventListener('scroll', last);
          start = performance.now();
          area.scrollTop = target;
        });
        samples.push({ event: sample.event - start, drawn: sample.drawn - start, frame: sample.frame - start });
      }
      return samples;
    },
    [scroller, content, count] as const,
  );
}
