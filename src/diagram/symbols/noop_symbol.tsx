import type { NoOpElement } from '../../core_facade/records';
import type { SymbolBox } from './symbol_box';
import { noOpText } from './symbol_texts';

export function NoOpSymbol({ element, box }: { readonly element: NoOpElement; readonly box: SymbolBox }) {
  const { x, y, width, height, cx, cy } = box;
  return (
    <>
      <rect
        x={x + 2}
        y={y}
        width={width - 4}
        height={height}
        fill="none"
        stroke="var(--text-muted)"
        stroke-width={1}
        stroke-dasharray="3,2"
        rx={2}
      />
      <text x={cx} y={cy + 4} text-anchor="middle" font-size={8} fill="var(--text-muted)">
        {noOpText(element)}
      </text>
    </>
  );
}
