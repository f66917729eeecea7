import { useLayoutEffect, useState, type MutableRef } from 'preact/hooks';
import { drawingWidth } from './drawing_geometry';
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
      const box = svg.getBoundingClientRect();
      const scale = box.width > 0 ? box.width / drawingWidth : 1;
      const view = scroller?.getBoundingClientRect() ?? { top: 0, bottom: globalThis.innerHeight };
      const next = windowAroundView((view.top - box.top) / scale, (view.bottom - box.top) / scale);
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
