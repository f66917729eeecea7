import type { VNode } from 'preact';
import type { BranchElement } from '../../core_facade/records';
import type { CanvasActions } from '../canvas_actions';
import { drawSeries } from './draw_series';
import { instructionLabel } from '../access/instruction_label';
import { noSymbolNames } from '../symbols/symbol_names';
import { drawingFont, monoFont, pathPitch } from '../layout/drawing_geometry';
import { branchPaths } from '../element_kind';
import { branchPasses, seriesPasses, type PowerFlowState } from '../power/power_flow';
import type { SymbolNames } from '../symbols/symbol_names';

export interface BranchPlacement {
  readonly branch: BranchElement;
  /** Left bus x, A. */
  readonly startX: number;
  /** Right bus x, B. */
  readonly endX: number;
  /** The rung's centre line. */
  readonly centreY: number;
  readonly rungIdx: number;
  readonly branchIdx: number;
  /** Power reaches the branch's left bus. */
  readonly fed: boolean;
  /** Names drawn above the symbols in the paths. */
  readonly symbolNames?: SymbolNames;
}

/** A top-level branch: its frame, logic badge, buses and paths, 60 apart about the centre line. */
export function drawBranch(placement: BranchPlacement, state: PowerFlowState, actions: CanvasActions): VNode {
  const { branch, startX: a, endX: b, centreY, rungIdx, branchIdx, fed, symbolNames } = placement;
  const paths = branchPaths(branch);
  const span = pathPitch * paths.length;
  const top = centreY - span / 2;
  const live = fed && branchPasses(branch, state);
  const middle = a + (b - a) / 2;
  const bus = (x: number) => (
    <line
      x1={x}
      y1={top}
      x2={x}
      y2={top + span}
      stroke={live ? 'var(--wire-active)' : 'var(--wire-inactive)'}
      stroke-width={3}
      stroke-linecap="round"
      style={{ filter: live ? 'drop-shadow(0 0 4px var(--success-glow))' : undefined, transition: 'stroke 0.2s ease' }}
    />
  );
  const label = instructionLabel(
    branch,
    { rungIdx, elIdx: branchIdx },
    state.running,
    live,
    symbolNames ?? noSymbolNames,
  );
  return (
    <g id={label.id} role="group" aria-label={label.name}>
      <rect
        x={a - 2}
        y={top - 4}
        width={b - a + 4}
        height={span + 8}
        fill="rgba(255,255,255,0.25)"
        stroke="rgba(0,0,0,0.08)"
        stroke-width={0.75}
        stroke-dasharray="5,3"
        rx={3}
      />
      <rect
        x={middle - 18}
        y={top - 16}
        width={36}
        height={12}
        fill={live ? 'var(--success)' : 'var(--text-secondary)'}
        rx={6}
        opacity={0.85}
      />
      <text
        x={middle}
        y={top - 7}
        text-anchor="middle"
        font-size={7.5}
        font-weight={700}
        fill="#ffffff"
        font-family={drawingFont}
        letter-spacing="0.04em"
      >
        {branch.logic}
      </text>
      {bus(a)}
      {bus(b)}
      {paths.map((path, p) => {
        const pathY = top + pathPitch * p + 30;
        const pathLive = fed && seriesPasses(path, state);
        const stub = pathLive ? 'var(--wire-active)' : 'var(--wire-inactive)';
        return (
          <g key={p}>
            <text
              x={a + 5}
              y={top + pathPitch * p + 10}
              font-size={7}
              font-weight={600}
              fill={pathLive ? 'var(--success)' : 'rgba(0,0,0,0.28)'}
              font-family={monoFont}
              style={{ transition: 'fill 0.2s ease' }}
            >
              {p + 1}
            </text>
            <line x1={a} y1={pathY} x2={a + 6} y2={pathY} stroke={stub} stroke-width={2} stroke-linecap="round" />
            <line x1={b - 6} y1={pathY} x2={b} y2={pathY} stroke={stub} stroke-width={2} stroke-linecap="round" />
            {drawSeries(
              {
                series: path,
                y: pathY,
                startX: a + 6,
                endX: b - 6,
                rungIdx,
                branchIdx,
                pathIdx: p,
                live: pathLive,
                symbolNames,
              },
              state,
              actions,
            )}
          </g>
        );
      })}
    </g>
  );
}
