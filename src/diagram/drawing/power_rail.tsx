import { drawingFont, railWidth } from '../layout/drawing_geometry';

/** One power rail: a dark gradient bar over the full height, a highlight edge and its label. */
export function PowerRail({ x, height, label }: { x: number; height: number; label: string }) {
  const edge = x - railWidth / 2;
  return (
    <g>
      <rect x={edge - 1} y={0} width={railWidth + 2} height={height} fill="url(#rail-grad)" />
      <line x1={edge} y1={0} x2={edge} y2={height} stroke="rgba(255,255,255,0.12)" stroke-width={1} />
      <text
        x={x}
        y={14}
        text-anchor="middle"
        font-size={8}
        font-weight={700}
        fill="rgba(255,255,255,0.55)"
        font-family={drawingFont}
        letter-spacing="0.06em"
      >
        {label}
      </text>
    </g>
  );
}
