import { useEffect } from 'preact/hooks';

/**
 * The parts of the frame that F6 cycles through, in order: header, toolbar, diagram, panel,
 * drawer. Each is found by its class; one that is not shown is passed over.
 */
export const focusRegions: readonly string[] = [
  '.header',
  '.toolbar',
  '.canvas-container',
  '.config-panel',
  '.data-drawer',
];

/**
 * The region that F6 (or Shift+F6, `backwards`) moves to among the shown ones (`shown[i]` for
 * region i), from `current` (-1: the focus is in none of them). Nothing when none is shown.
 */
export function nextRegion(shown: readonly boolean[], current: number, backwards: boolean): number | undefined {
  const count = shown.length;
  if (!shown.some(Boolean)) return undefined;
  const step = backwards ? count - 1 : 1;
  let at = current < 0 ? (backwards ? 0 : count - 1) : current;
  for (let tries = 0; tries < count; tries++) {
    at = (at + step) % count;
    if (shown[at]) return at;
  }
  return undefined;
}

const focusable =
  'button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex="0"], svg[tabindex]';

/** The element that takes the focus in a region: its first control in the Tab order. */
function firstStop(region: Element): HTMLElement | SVGElement | undefined {
  const found = region.querySelector<HTMLElement | SVGElement>(focusable);
  return found ?? undefined;
}

const isShown = (element: Element | null): element is HTMLElement =>
  element !== null && (element as HTMLElement).getClientRects().length > 0;

/** F6 and Shift+F6 move the focus to the next or previous part of the frame. */
export function useFocusRegions(): void {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'F6' || event.ctrlKey || event.altKey || event.metaKey) return;
      const regions = focusRegions.map((selector) => document.querySelector(selector));
      const shown = regions.map((region) => isShown(region) && firstStop(region) !== undefined);
      const active = document.activeElement;
      const current = regions.findIndex((region) => region !== null && active !== null && region.contains(active));
      const next = nextRegion(shown, current, event.shiftKey);
      if (next === undefined) return;
      event.preventDefault();
      firstStop(regions[next]!)?.focus();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);
}
