import type { ComponentChildren, ComponentType, JSX, Ref } from 'preact';
import type { Rung } from '../../core_facade/records';
import type { CanvasActions } from '../canvas_actions';
import { CanvasDefs } from './canvas_defs';
import { drawingFont, drawingWidth, leftRailX, rightRailX } from '../layout/drawing_geometry';
import type { RungRange } from '../layout/drawing_window';
import type { PowerFlowState } from '../power/power_flow';
import { PowerRail } from './power_rail';
import type { RungBand } from '../layout/rung_bands';
import type { RungGroupProps } from './rung_group';
import { rungPowerKey } from '../power/rung_power_key';
import type { SymbolNames } from '../symbols/symbol_names';

export interface LadderDrawingProps {
  readonly rungs: readonly Rung[];
  readonly bands: readonly RungBand[];
  readonly drawingHeight: number;
  /** The rungs to draw; the drawing keeps its full height either way. */
  readonly range: RungRange;
  readonly state: PowerFlowState;
  readonly actions: CanvasActions;
  /** How each rung is drawn: `MemoRungGroup` keeps unchanged rungs, `RungGroup` redraws all. */
  readonly rungView: ComponentType<RungGroupProps>;
  readonly svgRef?: Ref<SVGSVGElement>;
  readonly onClickCapture?: (event: MouseEvent) => void;
  readonly onDblClick?: (event: MouseEvent) => void;
  readonly selectedRung?: number | undefined;
  readonly symbolNames?: SymbolNames;
  /** What makes the drawing a stop of the Tab order, with its name for assistive technology. */
  readonly svgAttributes?: JSX.SVGAttributes<SVGSVGElement>;
  /** Drawn over the rungs (the focus ring). */
  readonly children?: ComponentChildren;
}

/** The SVG drawing: background, rails, and one group per drawn rung. */
export function LadderDrawing({
  rungs,
  bands,
  drawingHeight,
  range,
  state,
  actions,
  rungView: RungView,
  svgRef,
  onClickCapture,
  onDblClick,
  selectedRung,
  symbolNames,
  svgAttributes,
  children,
}: LadderDrawingProps) {
  const drawn = [];
  for (let i = range.first; i < range.end; i++) {
    const rung = rungs[i]!;
    drawn.push(
      <RungView
        key={i}
        rung={rung}
        rungIdx={i}
        band={bands[i]!}
        state={state}
        powerKey={rungPowerKey(rung, state)}
        actions={actions}
        selected={i === selectedRung}
        {...(symbolNames === undefined ? {} : { symbolNames })}
      />,
    );
  }
  return (
    <svg
      {...svgAttributes}
      ref={svgRef}
      onClickCapture={onClickCapture}
      onDblClick={onDblClick}
      // A double click flips an input; it must not also select the label's text.
      onMouseDown={onDblClick && ((event) => event.detail >= 2 && event.preventDefault())}
      width="100%"
      height={drawingHeight}
      viewBox={`0 0 ${drawingWidth} ${drawingHeight}`}
      // Narrower than full width the drawing scales down, and its box with it (the height follows
      // the viewBox's proportions) from the top of the canvas area, so that no blank band of the
      // full height stands above or below a scaled drawing.
      style={{ maxWidth: `${drawingWidth}px`, height: 'auto', alignSelf: 'flex-start', fontFamily: drawingFont }}
    >
      <CanvasDefs />
      <rect x={0} y={0} width={drawingWidth} height={drawingHeight} fill="#f0f2f4" />
      <rect x={0} y={0} width={drawingWidth} height={drawingHeight} fill="url(#grid)" />
      <PowerRail x={leftRailX} height={drawingHeight} label="L1" />
      <PowerRail x={rightRailX} height={drawingHeight} label="N" />
      {drawn}
      {children}
    </svg>
  );
}
