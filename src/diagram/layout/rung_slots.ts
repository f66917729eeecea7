import type { LadderElement, Series } from '../../core_facade/records';
import { elementHalfWidth, leftRailX, rungWidth } from './drawing_geometry';
import { isBranch } from '../element_kind';
import { slotCount } from './slot_count';

/** Where one top-level element stands among its rung's slots. */
export interface SlotRecord {
  /** Index of its first slot. */
  readonly cs: number;
  /** Number of slots it takes. */
  readonly slots: number;
}

/** The horizontal layout of one rung's top-level series. */
export interface RungSlots {
  readonly records: readonly SlotRecord[];
  /** Total slot count S. */
  readonly total: number;
  /** Slot width w. */
  readonly slotWidth: number;
}

/**
 * Spreads a rung's top-level elements over its width. There is no smallest slot width and no
 * wrapping: long rungs squeeze their symbols until they overlap.
 */
export function rungSlots(series: Series): RungSlots {
  const records: SlotRecord[] = [];
  let total = 0;
  for (const element of series) {
    const slots = slotCount(element);
    records.push({ cs: total, slots });
    total += slots;
  }
  return { records, total, slotWidth: total > 0 ? rungWidth / (total + 1) : rungWidth };
}

/** Centre x of slot j. */
export function slotCentreX(j: number, slotWidth: number): number {
  return leftRailX + (j + 1) * slotWidth;
}

/** Left end of a top-level element on the rung's centre line; a branch's left bus. */
export function elementStartX(element: LadderElement, slot: SlotRecord, slotWidth: number): number {
  if (isBranch(element)) return leftRailX + slot.cs * slotWidth + slotWidth / 2;
  return slotCentreX(slot.cs, slotWidth) - elementHalfWidth;
}

/** Right end of a top-level element on the rung's centre line; a branch's right bus. */
export function elementEndX(element: LadderElement, slot: SlotRecord, slotWidth: number): number {
  if (isBranch(element)) return leftRailX + (slot.cs + slot.slots) * slotWidth + slotWidth / 2;
  return slotCentreX(slot.cs, slotWidth) + elementHalfWidth;
}
