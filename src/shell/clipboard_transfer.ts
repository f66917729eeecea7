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

/**
 * Hands the text of every paste outside a text field to `handle` while the view is shown. The
 * web view pastes into a page without editable content only when the page asks for it, by
 * cancelling the "beforepaste" event that comes first.
 */
export function usePastedText(handle: (text: string) => void): void {
  const latest = useRef(handle);
  latest.current = handle;
  useEffect(() => {
    const onBeforePaste = (event: Event) => {
      if (outsideTextFields(event)) event.preventDefault();
    };
    const onPaste = (event: ClipboardEvent) => {
      if (!outsideTextFields(event)) return;
      event.preventDefault();
      latest.current(event.clipboardData?.getData('text/plain') ?? '');
    };
    document.addEventListener('beforepaste', onBeforePaste);
    document.addEventListener('paste', onPaste);
    return () => {
      document.removeEventListener('beforepaste', onBeforePaste);
      document.removeEventListener('paste', onPaste);
    };
  }, []);
}
