/**
 * Where a moved instruction lands: the rung is cut into len + 1 equal zones by element count
 * (not by the slot layout), and a drop in zone z gives index z. `fraction` is the pointer's
 * distance from the drop target's left edge over its width, both measured on screen, so the rule
 * holds at any scale. The right edge itself gives len, never len + 1.
 */
export function moveTargetIndex(len: number, fraction: number): number {
  const zone = Math.floor(fraction * (len + 1));
  return Math.max(0, Math.min(len, zone));
}

/** The pointer's place across a box, as a fraction of its width; 0 for a box with no width. */
export function fractionAcross(clientX: number, box: { readonly left: number; readonly width: number }): number {
  return box.width > 0 ? (clientX - box.left) / box.width : 0;
}
