import type { Rung } from '../../core_facade/records';

/** The element id of a rung's badge, which stands for the rung when the keyboard is on it. */
export const rungBadgeId = (rungIdx: number): string => `rung-badge-${rungIdx}`;

/**
 * The accessible name of a rung, as a screen reader speaks it when the keyboard is on the rung
 * itself: its number, then its comment on one line ("Rung 3, Motor start"), and "disabled" for
 * a rung that the scan passes over.
 */
export function rungName(rung: Rung, rungIdx: number): string {
  const parts = [`Rung ${rungIdx + 1}`];
  const comment = typeof rung.comment === 'string' ? rung.comment.replace(/\s+/g, ' ').trim() : '';
  if (comment !== '') parts.push(comment);
  if (rung.enabled === false) parts.push('disabled');
  return parts.join(', ');
}
