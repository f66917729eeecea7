// The band in which a rung's comment is drawn, above the rung's own band. Only a rung with a
// comment has one, so every other rung keeps its geometry.

/** Lines of a comment drawn in the band; the rest is in the band's tooltip. */
export const commentMaxLines = 2;
/** Height of one drawn line of a comment, and the band's padding above and below its lines. */
export const commentLineHeight = 15;
export const commentPadding = 5;
/**
 * Characters of a comment line that fit across the rung (the band is clipped to the rung's width
 * as well; this only decides where the ellipsis goes).
 */
export const commentLineChars = 120;

/** The comment's lines as drawn: at most `commentMaxLines`, each cut with an ellipsis when long or when more follows. */
export function commentLines(comment: string | undefined): readonly string[] {
  if (comment === undefined || comment === '') return [];
  const lines = comment.split(/\r\n|\n|\r/);
  const shown = lines.slice(0, commentMaxLines).map((line) => clipLine(line, commentLineChars));
  if (lines.length > commentMaxLines) {
    const last = shown.length - 1;
    shown[last] = clipLine(shown[last]!, commentLineChars - 1, true);
  }
  return shown;
}

/** Height of a rung's comment band: 0 without a comment. Counts line breaks only, as every rung's layout asks. */
export function commentBandHeight(comment: string | undefined): number {
  if (comment === undefined || comment === '') return 0;
  const lines = /[\r\n]/.test(comment) ? Math.min(commentMaxLines, comment.split(/\r\n|\n|\r/).length) : 1;
  return 2 * commentPadding + lines * commentLineHeight;
}

/** The line cut to `chars` characters (by code point, so no emoji is split) with an ellipsis. */
function clipLine(line: string, chars: number, more = false): string {
  const points = Array.from(line);
  if (points.length <= chars && !more) return line;
  if (points.length <= chars) return `${line}…`;
  return `${points.slice(0, chars - 1).join('')}…`;
}
