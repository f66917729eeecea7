import { useEffect } from 'preact/hooks';
import type { LadderProgram } from '../../core_facade/records';
import { prepareSearch } from './find_matches';

/** One step of the preparation, given back to the page after about this many milliseconds. */
const stepMilliseconds = 5;

const whenIdle = (step: () => void): (() => void) => {
  if (typeof requestIdleCallback === 'function') {
    const handle = requestIdleCallback(step);
    return () => cancelIdleCallback(handle);
  }
  const handle = setTimeout(step);
  return () => clearTimeout(handle);
};

/**
 * Makes the search texts of the program shown while the page is idle, a few milliseconds at a
 * time, so that the find bar's first query on a large program (just loaded, just edited) only
 * reads them, and opening the bar makes nothing. On a program of ordinary size it is one step.
 */
export function useSearchPreparation(program: LadderProgram | undefined): void {
  useEffect(() => {
    if (program === undefined) return;
    let cancel: (() => void) | undefined;
    const step = () => {
      cancel = prepareSearch(program, stepMilliseconds) ? undefined : whenIdle(step);
    };
    cancel = whenIdle(step);
    return () => cancel?.();
  }, [program]);
}
