import { useEffect, useRef } from 'preact/hooks';

// The simulation's keys: Space toggles the selected contact's input, F10 runs one scan. They act
// on the whole window, never while a text field (or any control that Space would work) has the
// focus.

export type SimulationKey = 'toggleSelected' | 'step';

type KeyEventFields = Pick<KeyboardEvent, 'key' | 'target' | 'ctrlKey' | 'altKey' | 'metaKey' | 'shiftKey'>;

/** Whether a key press belongs to the focused element: text fields, buttons, switches, choices. */
export function ownsKeys(target: EventTarget | null): boolean {
  if (target === null || typeof (target as Element).tagName !== 'string') return false;
  const element = target as HTMLElement;
  const tag = element.tagName.toLowerCase();
  return tag === 'input' || tag === 'textarea' || tag === 'select' || tag === 'button' || element.isContentEditable;
}

/** The simulation key that an event is, if any. */
export function simulationKeyOf(event: KeyEventFields): SimulationKey | undefined {
  if (ownsKeys(event.target) || event.ctrlKey || event.altKey || event.metaKey) return undefined;
  if (event.key === ' ' && !event.shiftKey) return 'toggleSelected';
  if (event.key === 'F10' && !event.shiftKey) return 'step';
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
