import type { Series } from '../../core_facade/records';
import { pathPitch } from './drawing_geometry';
import { branchPaths, isBranch } from '../element_kind';

/**
 * Height of a rung band: one path pitch per path of its tallest top-level branch (at least one),
 * plus 20 above and below. Branches nested inside paths are drawn compact and add nothing.
 */
export function rungHeight(series: Series): number {
  let paths = 0;
  for (const element of series) {
    if (isBranch(element)) paths = Math.max(paths, branchPaths(element).length);
  }
  return 40 + pathPitch * Math.max(1, paths);
}
