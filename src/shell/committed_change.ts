import { useEffect, useRef, type MutableRef } from 'preact/hooks';

type TextField = HTMLInputElement | HTMLTextAreaElement;

/**
 * Calls `onCommit` when the user commits the field's text: the browser's own `change` event,
 * which comes on Enter or on leaving a field whose text changed. The page loads preact/compat,
 * which turns an `onChange` prop of a text field into an `input` listener (every key), so a field
 * whose edit must be one step of the history listens for the event itself. Put the returned ref
 * on the field.
 */
export function useCommittedChange<T extends TextField>(onCommit: (field: T) => void): MutableRef<T | null> {
  const field = useRef<T | null>(null);
  const latest = useRef(onCommit);
  latest.current = onCommit;
  useEffect(() => {
    const element = field.current;
    if (element === null) return;
    const listener = () => latest.current(element);
    element.addEventListener('change', listener);
    return () => element.removeEventListener('change', listener);
  }, []);
  return field;
}
