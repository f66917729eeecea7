import type { VNode } from 'preact';
import type { Series } from '../../core_facade/records';
import type { CanvasActions } from '../canvas_actions';
import { elementHalfWidth } from '../layout/drawing_geometry';
import { elementHeight } from '../layout/element_height';
import { ElementSymbol } from '../symbols/element_symbol';
import { inputMarked } from '../symbols/input_marker';
import { symbolFlags, type PowerFlowState } from '../power/power_flow';
import { JunctionDot, Wire } from './wire';
import { shownSymbolName, noSymbolNames, type SymbolNames } from '../symbols/symbol_names';
import { instructionLabel } from '../access/instruction_label';
import { NestedInstructionNames, nestedInstructionLabels } from '../access/nested_instruction_names';
import { isBranch } from '../element_kind';

export interface SeriesPlacement {
  readonly series: Series;
  /** Centre line of the path. */
  readonly y: number;
  readonly startX: number;
  readonly endX: number;
  readonly rungIdx: number;
  /** Index of the enclosing top-level branch, which clicks and drags inside the path report. */
  readonly branchIdx: number;
  /** The path's index in its branch, which names the groups of its instructions. */
  readonly pathIdx?: number;
  /** The path lights as a whole or not at all. */
  readonly live: boolean;
  readonly symbolNames?: SymbolNames | undefined;
}

/**
 * One path of a top-level branch. Its elements are spread evenly by count (slot counts play no
 * part inside a path), and tall symbols get no extra room.
 */
export function drawSeries(placement: SeriesPlacement, state: PowerFlowState, actions: CanvasActions): VNode {
  const { series, y, startX: x0, endX: x1, rungIdx, branchIdx, pathIdx = 0, live } = placement;
  const symbolNames = placement.symbolNames ?? noSymbolNames;
  const n = series.length;
  if (n === 0) return <Wire x1={x0} x2={x1} y={y} energized={live} />;
  const step = (x1 - x0) / (n + 1);
  const onDragStart =
    actions.symbolDragStart && ((event: DragEvent) => actions.symbolDragStart?.(rungIdx, branchIdx, event));
  return (
    <>
      <Wire x1={x0} x2={x0 + step - elementHalfWidth} y={y} energized={live} />
      {series.map((element, q) => {
        const centre = x0 + (q + 1) * step;
        const height = elementHeight(element);
        const flags = symbolFlags(element, state);
        return (
          <g key={q}>
            {q > 0 && (
              <Wire x1={x0 + q * step + elementHalfWidth} x2={centre - elementHalfWidth} y={y} energized={live} />
            )}
            {q > 0 && <JunctionDot cx={x0 + q * step + elementHalfWidth} cy={y} r={2} energized={live} />}
            <ElementSymbol
              element={element}
              x={centre - elementHalfWidth}
              y={y - height / 2}
              width={2 * elementHalfWidth}
              height={height}
              isActive={flags.isActive}
              isInputSet={inputMarked(element, state)}
              isEnergized={flags.isEnergized}
              isRunning={flags.isRunning}
              symbolName={shownSymbolName(element, symbolNames)}
              label={instructionLabel(
                element,
                { rungIdx, elIdx: branchIdx, path: pathIdx, index: q },
                state.running,
                flags.isActive || flags.isEnergized,
                symbolNames,
              )}
              onClick={() => actions.elementClick(rungIdx, branchIdx, element)}
              onDragStart={onDragStart}
            />
            {isBranch(element) && (
              <NestedInstructionNames
                labels={nestedInstructionLabels(
                  element,
                  { rungIdx, elIdx: branchIdx, path: pathIdx, index: q },
                  state,
                  symbolNames,
                )}
              />
            )}
          </g>
        );
      })}
      <Wire x1={x0 + n * step + elementHalfWidth} x2={x1} y={y} energized={live} />
    </>
  );
}
