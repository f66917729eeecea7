import type { Page } from 'playwright-core';

export interface Point {
  readonly x: number;
  readonly y: number;
}

declare global {
  interface Window {
    /** Settles when the pointer drag under way has ended in the page. */
    pointerDragEnded?: Promise<void>;
  }
}

/**
 * A real pointer drag: press, a first small move to start the drag, travel, release. Resolves once
 * the page has handled the release: `dragend` at the source when the page took the press for a
 * drag and drop (the drop, if any, came before it), a plain `mouseup` when it did not.
 */
export async function drag(page: Page, from: Point, to: Point): Promise<void> {
  await page.mouse.move(from.x, from.y);
  await page.evaluate(() => {
    window.pointerDragEnded = new Promise((done) => {
      const end = () => {
        removeEventListener('dragend', end, true);
        removeEventListener('mouseup', end, true);
        done();
      };
      addEventListener('dragend', end, true);
      addEventListener('mouseup', end, true);
    });
  });
  await page.mouse.down();
  await page.mouse.move(from.x + 6, from.y + 4);
  await page.mouse.move(to.x, to.y, { steps: 8 });
  await page.mouse.up();
  await page.evaluate(() => window.pointerDragEnded);
}
