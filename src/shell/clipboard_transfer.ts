import { useEffect, useRef } from 'preact/hooks';
import { isTextField } from './edit_keys';

/**
 * Puts text on the system clipboard through the page's own copy event, which needs no
 * permission while a key press or click is being handled. False when the web view refused.
 */
export function writeClipboardText(text: string): boolean {
  let written = false;
  const onCopy = (event: ClipboardEvent) => {
    if (event.clipboardData === null) return;
    event.clipboardData.setData('text/plain', text);
    event.preventDefault();
    written = true;
  };
  document.addEventListener('copy', onCopy, true);
  try {
    document.execCommand('copy');
  } finally {
    document.removeEventListener('copy', onCopy, true);
  }
  return written;
}

/**
 * Reads the system clipboard's text for the paste key, or nothing where the web view has no
 * clipboard reading for pages; the key's own paste event then brings the text.
 */
export function readClipboardText(): Promise<string> | undefined {
  return typeof navigator.clipboard?.readText === 'function' ? navigator.clipboard.readText() : undefined;
}

const outsideTextFields = (event: Event) => !isTextField(event.target) && !isTextField(document.activeElement);

/** What the paste key does: keeps its default, and reads the clipboard only where that brought nothing. */
export interface PasteKey {
  /** The paste key was pressed outside a text field; its default action is left to happen. */
  pressed(): void;
}

/**
 * Hands the text of every paste outside a text field to `handle` while the view is shown. The
 * web view pastes into a page without editable content only when the page asks for it, by
 * cancelling the "beforepaste" event that comes first.
 *
 * The paste key keeps its default: a web view that sends the paste event for it (the desktop
 * host, whose asynchronous clipboard read is refused) brings the text that way, as the key's
 * default action right after the key's own handlers. Only when no paste event came by the next
 * task is the clipboard read asynchronously (where a web view sends no paste event outside
 * editable content); `unreadable` hears why that read failed.
 */
export function usePastedText(handle: (text: string) => void, unreadable?: (failure: unknown) => void): PasteKey {
  const latest = useRef({ handle, unreadable });
  latest.current = { handle, unreadable };
  // Whether a paste event came since the last press of the paste key.
  const pasteEventCame = useRef(false);
  const pasteKey = useRef<PasteKey>({
    pressed() {
      pasteEventCame.current = false;
      setTimeout(() => {
        if (pasteEventCame.current) return;
        const reading = readClipboardText();
        if (reading === undefined) return;
        reading.then(
          (text) => {
            if (!pasteEventCame.current) latest.current.handle(text);
          },
          (failure: unknown) => latest.current.unreadable?.(failure),
        );
      }, 0);
    },
  });
  useEffect(() => {
    const onBeforePaste = (event: Event) => {
      if (outsideTextFields(event)) event.preventDefault();
    };
    const onPaste = (event: ClipboardEvent) => {
      if (!outsideTextFields(event)) return;
      event.preventDefault();
      pasteEventCame.current = true;
      latest.current.handle(event.clipboardData?.getData('text/plain') ?? '');
    };
    document.addEventListener('beforepaste', onBeforePaste);
    document.addEventListener('paste', onPaste);
    return () => {
      document.removeEventListener('beforepaste', onBeforePaste);
      document.removeEventListener('paste', onPaste);
    };
  }, []);
  return pasteKey.current;
}
