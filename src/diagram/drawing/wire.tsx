import { dotStyle, wireStyle } from './wire_style';

/** A horizontal wire from x1 to x2 at height y. */
export function Wire({ x1, x2, y, energized }: { x1: number; x2: number; y: number; energized: boolean }) {
  const style = wireStyle(energized);
  return (
    <line
      x1={x1}
      y1={y}
      x2={x2}
      y2={y}
      stroke={style.stroke}
      stroke-width={style.strokeWidth}
      stroke-linecap={style.strokeLinecap}
      style={{ filter: style.filter, transition: style.transition }}
    />
  );
}

/** A junction dot where a wire leaves an element. */
export function JunctionDot({ cx, cy, r, energized }: { cx: number; cy: number; r: number; energized: boolean }) {
  const style = dotStyle(energized);
  return (
    <circle cx={cx} cy={cy} r={r} fill={style.fill} style={{ filter: style.filter, transition: style.transition }} />
  );
}
