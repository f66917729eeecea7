import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { LadderProgram } from '../../core_facade/records';
import { findMatches, matchCountText, prepareSearch, steppedMatch, type FindMatch } from './find_matches';
import './find_bar.css';

export interface FindBarProps {
  readonly program: LadderProgram;
  /** Shows the match: selects its instruction or rung and scrolls it into view. */
  readonly onGoTo: (match: FindMatch) => void;
  readonly onClose: () => void;
}

/**
 * The find bar: matches as the query is typed; Enter or F3 goes to the next match, Shift with
 * either to the previous one, Escape closes. The count reads "n of m".
 */
export function FindBar({ program, onGoTo, onClose }: FindBarProps) {
  const [query, setQuery] = useState('');
  const [current, setCurrent] = useState(-1);
  const input = useRef<HTMLInputElement>(null);
  const matches = useMemo(() => findMatches(program, query), [program, query]);
  useEffect(() => input.current?.focus(), []);
  // After the bar is drawn, what the idle preparation has not made yet (a program just loaded or
  // just edited) is made at once, so that the first key only reads the search texts.
  useEffect(() => void prepareSearch(program), [program]);

  const step = (direction: 1 | -1) => {
    const next = steppedMatch(matches.length, current, direction);
    setCurrent(next);
    const match = matches[next];
    if (match !== undefined) onGoTo(match);
  };
  // F3 goes on wherever the focus is while the bar is open; Ctrl+F takes the focus back to it.
  const latestStep = useRef(step);
  latestStep.current = step;
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'F3') {
        event.preventDefault();
        latestStep.current(event.shiftKey ? -1 : 1);
      } else if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'f') {
        event.preventDefault();
        input.current?.select();
      }
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, []);

  return (
    <div class="find-bar" role="search">
      <input
        ref={input}
        type="search"
        class="find-query"
        aria-label="Find"
        placeholder="Find address, name, comment…"
        value={query}
        onInput={(event) => {
          setQuery(event.currentTarget.value);
          setCurrent(-1);
        }}
        onKeyDown={(event) => {
          if (event.key === 'Enter') {
            event.preventDefault();
            step(event.shiftKey ? -1 : 1);
          } else if (event.key === 'Escape') {
            event.preventDefault();
            onClose();
          }
        }}
      />
      <span class="find-count">{query.trim() === '' ? '' : matchCountText(matches.length, Math.max(current, 0))}</span>
      <button type="button" class="btn btn-sm" aria-label="Previous match" onClick={() => step(-1)}>
        ↑
      </button>
      <button type="button" class="btn btn-sm" aria-label="Next match" onClick={() => step(1)}>
        ↓
      </button>
      <button type="button" class="btn-close" aria-label="Close find" onClick={onClose}>
        ×
      </button>
    </div>
  );
}

/** Opens the find bar at Ctrl+F; the page's own find would search the drawing's texts, not the program. */
export function useFindShortcut(open: () => void): void {
  const latest = useRef(open);
  latest.current = open;
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if ((event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === 'f') {
        event.preventDefault();
        latest.current();
      }
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, []);
}
