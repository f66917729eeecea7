import type { LadderElement } from '../../core_facade/records';
import { branchPaths, isBranch } from '../element_kind';

/**
 * How many horizontal slots a top-level element takes. A branch is as wide as its longest
 * path, never narrower than two slots so its buses stay apart; an empty path still holds the
 * room of one element.
 */
export function slotCount(element: LadderElement): number {
  if (!isBranch(element)) return 1;
  let longest = 1;
  for (const path of branchPaths(element)) longest = Math.max(longest, path.length);
  return Math.max(2, longest);
}
