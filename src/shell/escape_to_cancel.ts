import { useEffect, useRef } from 'preact/hooks';

/**
 * While the view is shown, Escape cancels it and does nothing else: the listener runs before the
 * editor's own keys (capture phase on the window), so the canvas keeps its selection. With
 * several such views shown, the one shown last answers.
 */
export function useEscapeToCancel(cancel: () => void): void {
  const latest = useRef(cancel);
  latest.current = cancel;
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.defaultPrevented) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      latest.current();
    };
    // Views shown later register later; in front of the others, they must hear the key first.
    escapeListeners.unshift(onKey);
    if (escapeListeners.length === 1) window.addEventListener('keydown', dispatch, true);
    return () => {
      escapeListeners.splice(escapeListeners.indexOf(onKey), 1);
      if (escapeListeners.length === 0) window.removeEventListener('keydown', dispatch, true);
    };
  }, []);
}

const escapeListeners: ((event: KeyboardEvent) => void)[] = [];

function dispatch(event: KeyboardEvent): void {
  escapeListeners[0]?.(event);
}
