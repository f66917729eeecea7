import { useMemo, useRef } from 'preact/hooks';
import type { EngineState } from '../core/engine_state';
import type { LadderElement, LadderProgram, Rung } from '../core/records';
import type { CanvasActions } from './canvas_actions';
import { CanvasDefs } from './canvas_defs';
import { drawingFont, drawingWidth, leftRailX, rightRailX } from './drawing_geometry';
import { PowerRail } from './power_rail';
import { rungBands } from './rung_bands';
import { MemoRungGroup } from './rung_group';
import { rungPowerKey } from './rung_power_key';

export interface LadderCanvasProps {
  readonly program: LadderProgram;
  readonly engineState: EngineState;
  /** A symbol was clicked; inside a branch path, elIdx is the enclosing top-level branch. */
  readonly onElementClick?: (rungIdx: number, elIdx: number, element: LadderElement) => void;
  /** A toolbar tool was dropped on a rung. */
  readonly onDropElement?: (toolId: string, rungIdx: number) => void;
  /** An instruction was dragged onto a rung. */
  readonly onMoveElement?: (fromRungIdx: number, fromElIdx: number, toRungIdx: number, toIdx: number) => void;
}

type CanvasCallbacks = Omit<LadderCanvasProps, 'program' | 'engineState'>;

const noRungs: readonly Rung[] = [];

/**
 * The program as one ladder drawing with its power flow. The drawing is a function of the
 * program and the state; rungs whose record, place and displayed power did not change keep their
 * previous drawing, so a scan costs what it changed rather than the program's size, and running
 * animations on unchanged plates are not restarted.
 */
export function LadderCanvas({ program, engineState, ...callbacks }: LadderCanvasProps) {
  // The rungs read the callbacks through one stable object, so fresh callbacks from the parent
  // on every render do not redraw every rung.
  const latest = useRef<CanvasCallbacks>(callbacks);
  latest.current = callbacks;
  const actions = useMemo<CanvasActions>(
    () => ({
      elementClick: (rungIdx, elIdx, element) => latest.current.onElementClick?.(rungIdx, elIdx, element),
    }),
    [],
  );

  const rungs = Array.isArray(program.rungs) ? program.rungs : noRungs;
  const { bands, drawingHeight } = useMemo(() => rungBands(rungs), [rungs]);

  return (
    <svg
      width="100%"
      height={drawingHeight}
      viewBox={`0 0 ${drawingWidth} ${drawingHeight}`}
      style={{ maxWidth: `${drawingWidth}px`, fontFamily: drawingFont }}
    >
      <CanvasDefs />
      <rect x={0} y={0} width={drawingWidth} height={drawingHeight} fill="#f0f2f4" />
      <rect x={0} y={0} width={drawingWidth} height={drawingHeight} fill="url(#grid)" />
      <PowerRail x={leftRailX} height={drawingHeight} label="L1" />
      <PowerRail x={rightRailX} height={drawingHeight} label="N" />
      {rungs.map((rung, i) => (
        <MemoRungGroup
          key={i}
          rung={rung}
          rungIdx={i}
          band={bands[i]!}
          state={engineState}
          powerKey={rungPowerKey(rung, engineState)}
          actions={actions}
        />
      ))}
    </svg>
  );
}
