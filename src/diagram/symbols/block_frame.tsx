import type { SymbolBox } from './symbol_box';

/** The tall frame with a title divider that timers and counters share. */
export function BlockFrame({ box }: { readonly box: SymbolBox }) {
  const { x, y, width, height, state } = box;
  return (
    <>
      <rect
        x={x + 1}
        y={y}
        width={width - 2}
        height={height}
        fill="rgba(0,0,0,0.02)"
        stroke={state.main}
        stroke-width={1.5}
        rx={2}
      />
      <line
        x1={x + 2}
        y1={y + 16}
        x2={x + width - 2}
        y2={y + 16}
        stroke={state.main}
        stroke-width={0.75}
        opacity={0.4}
      />
    </>
  );
}

/** The small green dot in the top right corner of a finished timer or counter. */
export function DoneDot({ box }: { readonly box: SymbolBox }) {
  return <circle cx={box.x + box.width - 6} cy={box.y + 5} r={3} fill="var(--success)" opacity={0.9} />;
}
