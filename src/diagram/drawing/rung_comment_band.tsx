import { commentLineHeight, commentLines, commentPadding } from '../layout/comment_band';
import { leftRailX, railWidth, rungWidth } from '../layout/drawing_geometry';

/**
 * A rung's comment in the band above its instructions: the first lines, clipped to the rung's
 * width (a nested viewport clips what the ellipsis rule let through), the whole text in the
 * tooltip.
 */
export function RungCommentBand({
  comment,
  top,
  height,
}: {
  readonly comment: string;
  readonly top: number;
  readonly height: number;
}) {
  const left = leftRailX + railWidth / 2;
  const width = rungWidth - railWidth;
  return (
    <svg class="rung-comment-band" x={left} y={top} width={width} height={height} overflow="hidden">
      <title>{comment}</title>
      <rect x={0} y={0} width={width} height={height} fill="rgba(36,113,163,0.07)" />
      {commentLines(comment).map((line, index) => (
        <text
          key={index}
          class="rung-comment-line"
          x={10}
          y={commentPadding + (index + 1) * commentLineHeight - 4}
          font-size={11}
          font-style="italic"
          fill="var(--text-secondary)"
        >
          {line}
        </text>
      ))}
    </svg>
  );
}
