import type { Page } from 'playwright-core';
import type { Point } from './pointer_drag';

// Screen points of what the browser tests press, drag and drop on in the editor's parts.

/** Each rung's drop target: the rect that takes drops on the rung's band. */
export const dropTargets = '.canvas-container svg rect[pointer-events="all"]';

/** The centre of a box on screen. */
export const boxCentre = (box: { x: number; y: number; width: number; height: number }): Point => ({
  x: box.x + box.width / 2,
  y: box.y + box.height / 2,
});

/** Screen centre of the plate of the symbol whose texts include `text`. */
export async function plateOf(page: Page, text: string): Promise<Point> {
  const box = await page
    .locator('g.element-plate', {
      has: page.locator('text', { hasText: new RegExp(`^${text.replace(/[/]/g, '\\/')}$`) }),
    })
    .locator('rect.element-bg')
    .boundingBox();
  if (box === null) throw new Error(`no plate for ${text}`);
  return boxCentre(box);
}

/** Screen centre of the first toolbar item whose text includes `label`. */
export async function toolItem(page: Page, label: string): Promise<Point> {
  return boxCentre((await page.locator('.tool-item', { hasText: label }).first().boundingBox())!);
}

/**
 * The screen point of drawing x in rung r's band where the band's drop target is topmost: the
 * first such height from the band's top down.
 */
export async function openBandPoint(page: Page, rungIdx: number, drawingX: number): Promise<Point> {
  const found = await page.evaluate(
    ([r, x, selector]) => {
      const svg = document.querySelector('.canvas-container svg') as SVGSVGElement;
      const target = document.querySelectorAll(selector)[r]!;
      const top = Number(target.getAttribute('y'));
      const height = Number(target.getAttribute('height'));
      for (let dy = 4; dy < height; dy += 4) {
        const p = new DOMPoint(x, top + dy).matrixTransform(svg.getScreenCTM()!);
        if (document.elementFromPoint(p.x, p.y) === target) return { x: p.x, y: p.y };
      }
      return undefined;
    },
    [rungIdx, drawingX, dropTargets] as const,
  );
  if (found === undefined) throw new Error(`no open point at x ${drawingX} in rung ${rungIdx}`);
  return found;
}
