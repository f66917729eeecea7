import type { BranchElement } from '../../core_facade/records';
import { drawingFont } from '../layout/drawing_geometry';
import { branchPaths } from '../element_kind';
import type { SymbolBox } from './symbol_box';

/** Height given to each path of a branch drawn inside another branch's path. */
const compactPathPitch = 40;

/**
 * A branch nested in a path: a dashed frame with its buses, one dashed line per path and its
 * logic badge. Its contents are not drawn and it never shows power; it may reach beyond its box.
 */
export function CompactBranchSymbol({ element, box }: { readonly element: BranchElement; readonly box: SymbolBox }) {
  const { x, y, width, cx } = box;
  const paths = branchPaths(element);
  const span = compactPathPitch * paths.length;
  return (
    <>
      <rect
        x={x - 4}
        y={y - 4}
        width={width + 8}
        height={span + 8}
        fill="rgba(0,0,0,0.02)"
        stroke="rgba(0,0,0,0.12)"
        stroke-width={0.75}
        rx={4}
        stroke-dasharray="5,3"
      />
      <line
        x1={x}
        y1={y}
        x2={x}
        y2={y + span}
        stroke="var(--wire-inactive)"
        stroke-width={2.5}
        stroke-linecap="round"
      />
      <line
        x1={x + width}
        y1={y}
        x2={x + width}
        y2={y + span}
        stroke="var(--wire-inactive)"
        stroke-width={2.5}
        stroke-linecap="round"
      />
      {paths.map((_, j) => (
        <line
          key={j}
          x1={x}
          y1={y + compactPathPitch * j + 20}
          x2={x + width}
          y2={y + compactPathPitch * j + 20}
          stroke="var(--wire-inactive)"
          stroke-width={1}
          stroke-dasharray="4,3"
          opacity={0.45}
        />
      ))}
      <rect x={cx - 14} y={y - 15} width={28} height={12} fill="var(--text-secondary)" rx={6} opacity={0.8} />
      <text
        x={cx}
        y={y - 7}
        text-anchor="middle"
        font-size={7.5}
        font-weight={700}
        fill="#fff"
        font-family={drawingFont}
      >
        {element.logic}
      </text>
    </>
  );
}
