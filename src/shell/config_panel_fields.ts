import type { LadderElement } from '../core_facade/records';

// How a field's content becomes a stored value, and how one change becomes a new record.

const decimalNumber = /^\s*[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?\s*$/;

/**
 * A numeric entry read as a decimal number. Empty or unreadable entries store 0; so do entries
 * too large to hold, which would otherwise reach the program as a non-finite number.
 */
export function numberEntryValue(entry: string): number {
  if (!decimalNumber.test(entry)) return 0;
  const value = Number(entry);
  return Number.isFinite(value) ? value : 0;
}

/** A list entry: split at every comma, pieces trimmed, empty pieces dropped, order kept. */
export function listEntryValue(entry: string): string[] {
  return entry
    .split(',')
    .map((piece) => piece.trim())
    .filter((piece) => piece !== '');
}

/** How a list shows in its field: joined by a bare comma. */
export function listEntryText(list: unknown): string {
  return Array.isArray(list) ? list.map(String).join(',') : '';
}

/**
 * A copy with one member replaced. A member already present keeps its place; one set for the
 * first time comes after all the others.
 */
export function withMember<T extends object>(record: T, member: string, value: unknown): T {
  return { ...record, [member]: value };
}

/** A copy without one member; everything else in its order. */
export function withoutMember<T extends object>(record: T, member: string): T {
  const copy = { ...record } as Record<string, unknown>;
  delete copy[member];
  return copy as unknown as T;
}

/**
 * A copy of a contact whose condition has one member replaced. Anything but a contact that has a
 * condition is returned as it is.
 */
export function withConditionMember(element: LadderElement, member: 'op' | 'value', value: unknown): LadderElement {
  if (element.type !== 'contact') return element;
  const condition: unknown = (element as { readonly condition?: unknown }).condition;
  if (typeof condition !== 'object' || condition === null) return element;
  return withMember(element, 'condition', withMember(condition, member, value));
}

/** The member's value as text for a text field; absent members show an empty field. */
export function textShown(element: LadderElement, member: string): string {
  const value = (element as Readonly<Record<string, unknown>>)[member];
  // A member of an unexpected type, as a stored program may bring, shows as the language writes it.
  // eslint-disable-next-line @typescript-eslint/no-base-to-string
  return value === undefined || value === null ? '' : String(value);
}
