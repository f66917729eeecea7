import { useLayoutEffect, useState, type MutableRef } from 'preact/hooks';
import { windowAroundView, type DrawingWindow } from './drawing_window';

/** The nearest ancestor that scrolls vertically, or none when the page itself scrolls. */
function scrollParent(element: Element): Element | undefined {
  for (let node = element.parentElement; node !== null; node = node.parentElement) {
    const overflow = getComputedStyle(node).overflowY;
    if (overflow === 'auto' || overflow === 'scroll') return node;
  }
  return undefined;
}

/** Before the first measurement, draw as much as a tall screen shows. */
const firstWindow: DrawingWindow = windowAroundView(0, 1600);

/**
 * Follows which part of the drawing is in view while `enabled`, for drawing large programs only
 * where the user can see them. Gives undefined (draw everything) while disabled.
 */
export function useVisibleWindow(
  svgRef: MutableRef<SVGSVGElement | null>,
  enabled: boolean,
  drawingHeight: number,
): DrawingWindow | undefined {
  const [drawingWindow, setDrawingWindow] = useState<DrawingWindow>(firstWindow);

  useLayoutEffect(() => {
    const svg = svgRef.current;
    if (!enabled || svg === null) return undefined;
    const scroller = scrollParent(svg);
    const measure = () => {
      // The drawing's own screen-to-drawing transform holds the scale of a narrowed drawing and
      // any offset that SVG's aspect handling or the layout around it adds.
      const toDrawing = svg.getScreenCTM()?.inverse();
      if (toDrawing === undefined) return;
      const view = scroller?.getBoundingClientRect() ?? { top: 0, bottom: globalThis.innerHeight };
      const drawingY = (screenY: number) => new DOMPoint(0, screenY).matrixTransform(toDrawing).y;
      const next = windowAroundView(drawingY(view.top), drawingY(view.bottom));
      setDrawingWindow((previous) => (previous.top === next.top && previous.bottom === next.bottom ? previous : next));
    };
    measure();
    const target: EventTarget = scroller ?? globalThis;
    target.addEventListener('scroll', measure, { passive: true });
    globalThis.addEventListener('resize', measure);
    const resizes = new ResizeObserver(measure);
    resizes.observe(scroller ?? svg);
    return () => {
      target.removeEventListener('scroll', measure);
      globalThis.removeEventListener('resize', measure);
      resizes.disconnect();
    };
  }, [svgRef, enabled, drawingHeight]);

  return enabled ? drawingWindow : undefined;
}
