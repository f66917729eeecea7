import { Component } from 'preact';
import type { Rung } from '../../core_facade/records';
import type { CanvasActions } from '../canvas_actions';
import { drawBranch } from './draw_branch';
import { elementHalfWidth, leftRailX, railWidth, rungWidth, wireWidth } from '../layout/drawing_geometry';
import { elementHeight } from '../layout/element_height';
import { ElementSymbol } from '../symbols/element_symbol';
import { inputMarked } from '../symbols/input_marker';
import { isBranch, rungSeries } from '../element_kind';
import { segmentEnergized, symbolFlags, type PowerFlowState } from '../power/power_flow';
import { rungCentreY, type RungBand } from '../layout/rung_bands';
import { noSymbolNames, shownSymbolName, type SymbolNames } from '../symbols/symbol_names';
import { RungCommentBand } from './rung_comment_band';
import { elementEndX, elementStartX, rungSlots, slotCentreX } from '../layout/rung_slots';
import { drawRungWiring } from './rung_wiring';
import { instructionLabel } from '../access/instruction_label';
import { rungBadgeId, rungName } from '../access/rung_name';

export interface RungGroupProps {
  readonly rung: Rung;
  readonly rungIdx: number;
  readonly band: RungBand;
  readonly state: PowerFlowState;
  /**
   * Everything this rung reads from `state`, folded into one string (see `rungPowerKey`). Two
   * states with the same key draw the same rung, which is what lets a scan skip unchanged rungs.
   */
  readonly powerKey: string;
  readonly actions: CanvasActions;
  /** The rung is selected: its badge and band are outlined. */
  readonly selected?: boolean;
  /** Names drawn above the symbols whose addresses have one. */
  readonly symbolNames?: SymbolNames;
}

/** One rung band with its number, stub, drop target, wiring and instructions. */
export function RungGroup({
  rung,
  rungIdx,
  band,
  state,
  actions,
  selected = false,
  symbolNames = noSymbolNames,
}: RungGroupProps) {
  const series = rungSeries(rung);
  const slots = rungSlots(series);
  const centreY = rungCentreY(band);
  const bandLeft = leftRailX + railWidth / 2;
  const bandRight = bandLeft + rungWidth - railWidth;
  const press = actions.rungBadgePress;
  const badgePress = press && {
    onPointerDown: (event: PointerEvent) => press(rungIdx, event),
    // No text selection while the badge is dragged; the press itself keeps its mouse events.
    style: { cursor: 'pointer', userSelect: 'none' },
  };
  // A disabled rung is passed over by the scan, and drawn dimmed to say so.
  const dimmed = rung.enabled === false ? { opacity: 0.45, class: 'ladder-rung-disabled' } : {};
  return (
    <g {...dimmed}>
      <rect
        x={bandLeft}
        y={band.top}
        width={rungWidth - railWidth}
        height={band.height}
        fill={rungIdx % 2 === 0 ? 'rgba(255,255,255,0.35)' : 'rgba(0,0,0,0.015)'}
      />
      {rungIdx > 0 && (
        <line x1={bandLeft} y1={band.top} x2={bandRight} y2={band.top} stroke="rgba(0,0,0,0.07)" stroke-width={1} />
      )}
      <rect
        id={rungBadgeId(rungIdx)}
        role="img"
        aria-label={rungName(rung, rungIdx)}
        x={8}
        y={centreY - 10}
        width={28}
        height={20}
        fill={selected ? 'var(--accent)' : 'var(--rung-number-bg)'}
        rx={3}
        opacity={0.88}
        {...badgePress}
      />
      <text
        class="ladder-rung-number"
        aria-hidden="true"
        x={22}
        y={centreY + 1}
        text-anchor="middle"
        dominant-baseline="middle"
        {...badgePress}
      >
        {rungIdx + 1}
      </text>
      <line
        x1={bandLeft - 1}
        y1={centreY}
        x2={bandLeft + 6}
        y2={centreY}
        stroke="var(--wire-inactive)"
        stroke-width={wireWidth}
        stroke-linecap="round"
      />
      <rect
        x={leftRailX}
        y={band.top}
        width={rungWidth}
        height={band.height}
        fill="transparent"
        pointer-events="all"
        onDragOver={actions.rungDragOver && ((event) => actions.rungDragOver?.(rungIdx, event))}
        onDrop={actions.rungDrop && ((event) => actions.rungDrop?.(rungIdx, event))}
      />
      {selected && (
        <rect
          x={bandLeft}
          y={band.top + 1}
          width={rungWidth - railWidth}
          height={band.height - 2}
          fill="none"
          stroke="var(--accent)"
          stroke-width={2}
          pointer-events="none"
        />
      )}
      {band.commentHeight !== undefined && typeof rung.comment === 'string' && (
        <RungCommentBand comment={rung.comment} top={band.top} height={band.commentHeight} />
      )}
      {drawRungWiring(rung, slots, centreY, state)}
      {series.map((element, k) => {
        const slot = slots.records[k]!;
        if (isBranch(element)) {
          const fed = k === 0 ? state.running : segmentEnergized(rung, k - 1, state);
          return (
            <g key={k}>
              {drawBranch(
                {
                  branch: element,
                  startX: elementStartX(element, slot, slots.slotWidth),
                  endX: elementEndX(element, slot, slots.slotWidth),
                  centreY,
                  rungIdx,
                  branchIdx: k,
                  fed,
                  symbolNames,
                },
                state,
                actions,
              )}
            </g>
          );
        }
        const height = elementHeight(element);
        const flags = symbolFlags(element, state);
        return (
          <g key={k}>
            <ElementSymbol
              element={element}
              x={slotCentreX(slot.cs, slots.slotWidth) - elementHalfWidth}
              y={centreY - height / 2}
              width={2 * elementHalfWidth}
              height={height}
              isActive={flags.isActive}
              isEnergized={flags.isEnergized}
              isRunning={flags.isRunning}
              isInputSet={inputMarked(element, state)}
              symbolName={shownSymbolName(element, symbolNames)}
              label={instructionLabel(
                element,
                { rungIdx, elIdx: k },
                state.running,
                flags.isActive || flags.isEnergized,
                symbolNames,
              )}
              onClick={() => actions.elementClick(rungIdx, k, element)}
              onDragStart={actions.symbolDragStart && ((event) => actions.symbolDragStart?.(rungIdx, k, event))}
            />
          </g>
        );
      })}
    </g>
  );
}

/**
 * The rung redraws only when something it shows changed: its record, its place, or a value that
 * its power-flow display reads. The engine state itself is left out on purpose: its tables are
 * shared and change in place, and `powerKey` already stands for everything read from them.
 */
function sameRungDrawing(prev: RungGroupProps, next: RungGroupProps): boolean {
  return (
    prev.rung === next.rung &&
    prev.rungIdx === next.rungIdx &&
    prev.band.top === next.band.top &&
    prev.band.height === next.band.height &&
    prev.symbolNames === next.symbolNames &&
    prev.powerKey === next.powerKey &&
    prev.actions === next.actions &&
    prev.selected === next.selected
  );
}

/** `RungGroup` that keeps its last drawing while `sameRungDrawing` holds. */
export class MemoRungGroup extends Component<RungGroupProps> {
  override shouldComponentUpdate(next: RungGroupProps): boolean {
    return !sameRungDrawing(this.props, next);
  }

  override render() {
    return RungGroup(this.props);
  }
}
