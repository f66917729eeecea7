import { useEffect, useRef, useState } from 'preact/hooks';

type Listener = (text: string) => void;

// The one live region of the page listens here; views that are not beside it (the program
// manager's store failures) announce through `announce`.
const listeners = new Set<Listener>();

/** Says `text` through the page's live region, politely (after what is being read). */
export function announce(text: string): void {
  for (const listener of listeners) listener(text);
}

export interface LiveAnnouncerProps {
  /** The simulation's status word: each change is said. */
  readonly status: string;
  /** Why the last paste or toggle changed nothing: said when it comes. */
  readonly notice?: string | undefined;
}

/**
 * A polite live region, not shown on screen: the simulation's status as it changes, a refused
 * paste or toggle, a failed save. The same text said twice is said again: each announcement is a
 * new node of the region.
 */
export function LiveAnnouncer({ status, notice }: LiveAnnouncerProps) {
  const [said, setSaid] = useState<{ readonly text: string; readonly count: number }>({ text: '', count: 0 });
  useEffect(() => {
    const listener: Listener = (text) => setSaid((previous) => ({ text, count: previous.count + 1 }));
    listeners.add(listener);
    return () => void listeners.delete(listener);
  }, []);
  const lastStatus = useRef(status);
  useEffect(() => {
    if (lastStatus.current === status) return;
    lastStatus.current = status;
    announce(status);
  }, [status]);
  useEffect(() => {
    if (notice !== undefined) announce(notice);
  }, [notice]);
  return (
    <span class="live-announcer" role="status" aria-live="polite" aria-atomic="true">
      <span key={said.count}>{said.text}</span>
    </span>
  );
}
