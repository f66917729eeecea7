import { useLayoutEffect } from 'preact/hooks';

// What the frame shows and asks while the loaded program differs from what was last loaded or
// saved (the core keeps that state: `CoreEngine.isModified`). Nothing of it shows otherwise.

/** Put before the program's name in the header and in its row of the program list. */
export const modifiedMarker = '• ';

/** The question asked before the window closes or the page reloads with unsaved changes. */
export function discardQuestion(name: string): string {
  return `Discard changes to ${name}?`;
}

/**
 * The event by which the desktop host asks before it closes the window: a cancelable
 * `CustomEvent` whose `detail` takes the question, which the host shows in its own dialog.
 */
export const unsavedChangesProbe = 'unsaved-changes-probe';

/**
 * The page's answer to `beforeunload` and to the host's probe: asks while there are unsaved
 * changes and lets the page go otherwise.
 */
export function guardUnload(event: Event, unsavedName: string | undefined): void {
  if (unsavedName === undefined) return;
  event.preventDefault();
  const question = discardQuestion(unsavedName);
  if (event instanceof CustomEvent && typeof event.detail === 'object' && event.detail !== null) {
    (event.detail as { question?: string }).question = question;
  } else if ('returnValue' in event) {
    // A browser's own unload event (its returnValue a text, not the old flag); some still show
    // the page's text.
    const unload: { returnValue: unknown } = event;
    if (typeof unload.returnValue !== 'boolean') unload.returnValue = question;
  }
}

/**
 * Keeps the unload guard on the window while there are unsaved changes to `name`; attached in
 * the same task as the marker is drawn, so that a close right after the mark is seen still asks.
 */
export function useUnloadGuard(unsavedName: string | undefined): void {
  useLayoutEffect(() => {
    if (unsavedName === undefined) return undefined;
    const onBeforeUnload = (event: Event) => guardUnload(event, unsavedName);
    window.addEventListener('beforeunload', onBeforeUnload);
    window.addEventListener(unsavedChangesProbe, onBeforeUnload);
    return () => {
      window.removeEventListener('beforeunload', onBeforeUnload);
      window.removeEventListener(unsavedChangesProbe, onBeforeUnload);
    };
  }, [unsavedName]);
}
