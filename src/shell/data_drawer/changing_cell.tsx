import { useRef } from 'preact/hooks';

/**
 * A value that shows a change by a brief highlight: each new text remounts the inner span, which
 * replays the highlight animation once. The first text of a row that scrolls into view does not
 * flash.
 */
export function ChangingCell({ text, class: className }: { readonly text: string; readonly class?: string }) {
  const shown = useRef(text);
  const changes = useRef(0);
  if (shown.current !== text) {
    shown.current = text;
    changes.current += 1;
  }
  return (
    <span class={className === undefined ? 'data-cell' : `data-cell ${className}`}>
      <span key={changes.current} class={changes.current > 0 ? 'data-changed' : undefined}>
        {text}
      </span>
    </span>
  );
}
