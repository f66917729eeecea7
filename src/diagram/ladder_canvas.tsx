import type { JSX } from 'preact';
import { useEffect, useMemo, useRef } from 'preact/hooks';
import { FocusRing, useFocusRing } from './access/focus_ring';
import type { EngineState } from '../core_facade/engine_state';
import type { LadderElement, LadderProgram, Rung } from '../core_facade/records';
import type { CanvasActions } from './canvas_actions';
import { acceptRungDrag, handleRungDrop, startSymbolDrag } from './drag/drag_events';
import { largeProgramRungs, rungsInWindow } from './layout/drawing_window';
import { LadderDrawing } from './drawing/ladder_drawing';
import { followRungBadgePress } from './drag/rung_badge_drag';
import { rungBands } from './layout/rung_bands';
import { MemoRungGroup } from './drawing/rung_group';
import { useVisibleWindow } from './layout/visible_window';
import { noSymbolNames, sameOrNewNames, symbolNamesOf } from './symbols/symbol_names';

export interface LadderCanvasProps {
  readonly program: LadderProgram;
  readonly engineState: EngineState;
  /** A symbol was clicked; inside a branch path, elIdx is the enclosing top-level branch. */
  readonly onElementClick?: (rungIdx: number, elIdx: number, element: LadderElement) => void;
  /** A toolbar tool was dropped on a rung. */
  readonly onDropElement?: (toolId: string, rungIdx: number) => void;
  /** An instruction was dragged onto a rung. */
  readonly onMoveElement?: (fromRungIdx: number, fromElIdx: number, toRungIdx: number, toIdx: number) => void;
  /**
   * A symbol was double-clicked: reports the symbol that received the first click, wherever the
   * second lands (the first click may open the side panel and rescale the drawing under it).
   */
  readonly onElementDoubleClick?: (rungIdx: number, elIdx: number, element: LadderElement) => void;
  /** The selected rung, drawn outlined. */
  readonly selectedRung?: number | undefined;
  /** A rung's number badge was clicked, at this point of the window. */
  readonly onRungClick?: (rungIdx: number, clientX: number, clientY: number) => void;
  /** A rung's badge was dragged onto another rung: the rung goes to that place. */
  readonly onMoveRung?: (fromIdx: number, toIdx: number) => void;
  /** What makes the drawing a stop of the Tab order (see the frame's diagram keyboard). */
  readonly svgAttributes?: JSX.SVGAttributes<SVGSVGElement>;
  /** The element id of the instruction that has the keyboard's focus. */
  readonly focusedId?: string | undefined;
}

type CanvasCallbacks = Omit<
  LadderCanvasProps,
  'program' | 'engineState' | 'selectedRung' | 'svgAttributes' | 'focusedId'
>;

const noRungs: readonly Rung[] = [];

/**
 * The program as one ladder drawing with its power flow, a function of the program and the
 * state. Two things keep a scan cheap without changing the picture: rungs whose record, place and
 * displayed power did not change keep their previous drawing (which also keeps their plates'
 * pulse running), and a large program is drawn only around the part in view.
 */
export function LadderCanvas({
  program,
  engineState,
  selectedRung,
  svgAttributes,
  focusedId,
  ...callbacks
}: LadderCanvasProps) {
  // The rungs read the callbacks through one stable object, so fresh callbacks from the parent
  // on every render do not redraw every rung.
  const latest = useRef<CanvasCallbacks>(callbacks);
  latest.current = callbacks;
  const rungs = Array.isArray(program.rungs) ? program.rungs : noRungs;
  const latestRungs = useRef(rungs);
  latestRungs.current = rungs;
  // The click count of the click being handled, taken before the symbol sees it, and the symbol
  // that the first click of a double click went to.
  const clickCount = useRef(0);
  const firstClicked = useRef<{ rungIdx: number; elIdx: number; element: LadderElement } | undefined>(undefined);
  const actions = useMemo<CanvasActions>(
    () => ({
      elementClick: (rungIdx, elIdx, element) => {
        // The further clicks of a double click belong to the first one.
        if (clickCount.current >= 2) return;
        firstClicked.current = { rungIdx, elIdx, element };
        latest.current.onElementClick?.(rungIdx, elIdx, element);
      },
      symbolDragStart: (fromRungIdx, fromElIdx, event) => startSymbolDrag({ fromRungIdx, fromElIdx }, event),
      rungDragOver: (_rungIdx, event) => acceptRungDrag(event),
      rungDrop: (rungIdx, event) =>
        handleRungDrop(
          {
            rungIdx,
            rungs: latestRungs.current,
            onDropElement: (toolId, r) => latest.current.onDropElement?.(toolId, r),
            onMoveElement: (fr, fe, tr, ti) => latest.current.onMoveElement?.(fr, fe, tr, ti),
          },
          event,
        ),
      rungBadgePress: (rungIdx, event) =>
        followRungBadgePress(rungIdx, event, () => latestBands.current, {
          onClick: (r, x, y) => latest.current.onRungClick?.(r, x, y),
          onMove: (from, to) => latest.current.onMoveRung?.(from, to),
        }),
    }),
    [],
  );

  const { bands, drawingHeight } = useMemo(() => rungBands(rungs), [rungs]);
  const names = useRef(noSymbolNames);
  names.current = useMemo(() => sameOrNewNames(names.current, symbolNamesOf(program.symbols)), [program.symbols]);
  const latestBands = useRef(bands);
  latestBands.current = bands;
  const svgRef = useRef<SVGSVGElement | null>(null);
  const doubleClicked = () => {
    const first = firstClicked.current;
    firstClicked.current = undefined;
    if (first !== undefined) latest.current.onElementDoubleClick?.(first.rungIdx, first.elIdx, first.element);
  };
  const latestDoubleClicked = useRef(doubleClicked);
  latestDoubleClicked.current = doubleClicked;
  // The second click of a double click lands wherever the first one's layout change put the
  // pointer: on the side panel that opened, or below a drawing that shrank. Its double click
  // still belongs to the symbol of the first, and a new first press anywhere forgets that symbol.
  useEffect(() => {
    const onPress = (event: MouseEvent) => {
      if (event.detail < 2) firstClicked.current = undefined;
    };
    const onDoubleClick = (event: MouseEvent) => {
      const svg = svgRef.current;
      if (svg !== null && event.target instanceof Node && svg.contains(event.target)) return;
      latestDoubleClicked.current();
    };
    document.addEventListener('mousedown', onPress, true);
    document.addEventListener('dblclick', onDoubleClick);
    return () => {
      document.removeEventListener('mousedown', onPress, true);
      document.removeEventListener('dblclick', onDoubleClick);
    };
  }, []);
  const inView = useVisibleWindow(svgRef, rungs.length > largeProgramRungs, drawingHeight);
  const range = rungsInWindow(bands, inView);
  const ring = useFocusRing(svgRef, focusedId);

  return (
    <LadderDrawing
      rungs={rungs}
      bands={bands}
      drawingHeight={drawingHeight}
      range={range}
      state={engineState}
      actions={actions}
      rungView={MemoRungGroup}
      svgRef={svgRef}
      onClickCapture={(event) => {
        clickCount.current = event.detail;
        if (event.detail < 2) firstClicked.current = undefined;
      }}
      onDblClick={doubleClicked}
      selectedRung={selectedRung}
      symbolNames={names.current}
      {...(svgAttributes === undefined ? {} : { svgAttributes })}
    >
      <FocusRing box={ring} />
    </LadderDrawing>
  );
}
