import { useEffect } from 'preact/hooks';

// What the frame shows and asks while the loaded program differs from what was last loaded or
// saved (the core keeps that state: `CoreEngine.isModified`). Nothing of it shows otherwise.

/** Put before the program's name in the header and in its row of the program list. */
export const modifiedMarker = '• ';

/** The question asked before the window closes or the page reloads with unsaved changes. */
export function discardQuestion(name: string): string {
  return `Discard changes to ${name}?`;
}

/**
 * The page's `beforeunload` answer: asks (with the question as the event's text, which the desktop
 * host shows in its own dialog) while there are unsaved changes, and lets the page go otherwise.
 */
export function guardUnload(event: BeforeUnloadEvent, unsavedName: string | undefined): void {
  if (unsavedName === undefined) return;
  event.preventDefault();
  // Browsers that still show the page's own text read it from here.
  event.returnValue = discardQuestion(unsavedName);
}

/** Keeps the unload guard on the window while there are unsaved changes to `name`. */
export function useUnloadGuard(unsavedName: string | undefined): void {
  useEffect(() => {
    if (unsavedName === undefined) return undefined;
    const onBeforeUnload = (event: BeforeUnloadEvent) => guardUnload(event, unsavedName);
    window.addEventListener('beforeunload', onBeforeUnload);
    return () => window.removeEventListener('beforeunload', onBeforeUnload);
  }, [unsavedName]);
}
