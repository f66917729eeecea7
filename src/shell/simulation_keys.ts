import { useEffect, useRef } from 'preact/hooks';

// The simulation's keys: Space toggles the selected contact's input, F10 runs one scan. They act
// on the whole window, never while a text field has the focus; Space also leaves a focused
// button or switch to work as it does.

export type SimulationKey = 'toggleSelected' | 'step';

type KeyEventFields = Pick<KeyboardEvent, 'key' | 'target' | 'ctrlKey' | 'altKey' | 'metaKey' | 'shiftKey'>;

const pressables = new Set(['button', 'checkbox', 'radio', 'submit', 'reset', 'image', 'file', 'color', 'range']);

/** What the focused element does with keys: takes them all (text), takes Space (controls), or none. */
export function focusedKeys(target: EventTarget | null): 'all' | 'space' | 'none' {
  if (target === null || typeof (target as Element).tagName !== 'string') return 'none';
  const element = target as HTMLElement;
  const tag = element.tagName.toLowerCase();
  if (tag === 'textarea' || tag === 'select' || element.isContentEditable) return 'all';
  if (tag === 'input') return pressables.has((element as HTMLInputElement).type) ? 'space' : 'all';
  if (tag === 'button' || tag === 'summary' || element.getAttribute('role') === 'button') return 'space';
  return 'none';
}

/** The simulation key that an event is, if any. */
export function simulationKeyOf(event: KeyEventFields): SimulationKey | undefined {
  if (event.ctrlKey || event.altKey || event.metaKey || event.shiftKey) return undefined;
  const focused = focusedKeys(event.target);
  if (focused === 'all') return undefined;
  if (event.key === ' ' && focused === 'none') return 'toggleSelected';
  if (event.key === 'F10') return 'step';
  return undefined;
}

/** Listens on the window for the frame's life; the latest actions are called. */
export function useSimulationKeys(actions: Readonly<Record<SimulationKey, () => void>>): void {
  const latest = useRef(actions);
  latest.current = actions;
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const key = simulationKeyOf(event);
      if (key === undefined) return;
      // Space would scroll the canvas and F10 open the browser's menu.
      event.preventDefault();
      latest.current[key]();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, []);
}
