import type { VNode } from 'preact';
import type { Rung } from '../../core_facade/records';
import { wireEndX, wireStartX } from '../layout/drawing_geometry';
import { rungSeries } from '../element_kind';
import { segmentEnergized, type PowerFlowState } from '../power/power_flow';
import { elementEndX, elementStartX, type RungSlots } from '../layout/rung_slots';
import { JunctionDot, Wire } from './wire';

/**
 * The top-level wires of a rung and the dot at the right end of every element. Power shows
 * segment by segment: the wire after element k lights when everything up to k passes.
 */
export function drawRungWiring(rung: Rung, slots: RungSlots, centreY: number, state: PowerFlowState): VNode {
  const series = rungSeries(rung);
  const n = series.length;
  if (n === 0) return <Wire x1={wireStartX} x2={wireEndX} y={centreY} energized={state.running} />;
  const startOf = (k: number) => elementStartX(series[k]!, slots.records[k]!, slots.slotWidth);
  const endOf = (k: number) => elementEndX(series[k]!, slots.records[k]!, slots.slotWidth);
  const segments: VNode[] = [];
  for (let k = 0; k < n; k++) {
    const energized = segmentEnergized(rung, k, state);
    const to = k < n - 1 ? startOf(k + 1) : wireEndX;
    segments.push(
      <g key={k}>
        <Wire x1={endOf(k)} x2={to} y={centreY} energized={energized} />
        <JunctionDot cx={endOf(k)} cy={centreY} r={2.5} energized={energized} />
      </g>,
    );
  }
  return (
    <>
      <Wire x1={wireStartX} x2={startOf(0)} y={centreY} energized={state.running} />
      {segments}
    </>
  );
}
