import type { LadderElement } from '../../core_facade/records';
import { boxHalfHeight, simpleHalfHeight } from './drawing_geometry';
import { isCounter, isTimer } from '../element_kind';

/** Height of an element's symbol box: timers and counters need room for their value lines. */
export function elementHeight(element: LadderElement): number {
  return isTimer(element) || isCounter(element) ? 2 * boxHalfHeight : 2 * simpleHalfHeight;
}
