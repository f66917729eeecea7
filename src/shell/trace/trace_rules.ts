import type { TraceSignal, TraceWindow } from '../../core_facade/trace';

// The trace chart's rules, as functions of the held scans and the view: what is in view, how
// zoom and scroll move it, where lanes sit, where values change, what a cursor reads and what the
// CSV says. Scans are the engine's scan numbers; the chart draws scan n over [x(n), x(n + 1)).

/** The held scans: `size` scans from `firstScan` on. */
export interface HeldScans {
  readonly firstScan: number;
  readonly size: number;
}

/** What the chart shows: `span` scans ending at `lastScan`, or at the newest while following. */
export interface TraceViewport {
  readonly follow: boolean;
  readonly lastScan: number;
  readonly span: number;
}

export const minSpan = 8;
export const maxSpan = 100_000;
export const initialViewport: TraceViewport = { follow: true, lastScan: 0, span: 200 };

export const newestScan = (held: HeldScans): number => held.firstScan + Math.max(held.size, 1) - 1;

const clampSpan = (span: number) => Math.min(maxSpan, Math.max(minSpan, Math.round(span)));

/** The scans in view, first to last (both included). */
export function visibleRange(view: TraceViewport, held: HeldScans): { first: number; last: number } {
  const span = clampSpan(view.span);
  const last = view.follow || held.size === 0 ? newestScan(held) : view.lastScan;
  // A trace shorter than the view fills it from the left at the scale it keeps once full.
  if (view.follow && last - span + 1 < held.firstScan)
    return { first: held.firstScan, last: held.firstScan + span - 1 };
  return { first: last - span + 1, last };
}

/** Scrolled by `scans` (positive: later); back at the newest scan it follows again. */
export function scrollViewport(view: TraceViewport, scans: number, held: HeldScans): TraceViewport {
  const { last } = visibleRange(view, held);
  const newest = newestScan(held);
  const target = Math.min(newest, Math.max(held.firstScan, Math.round(last + scans)));
  return { follow: target >= newest, lastScan: target, span: clampSpan(view.span) };
}

/**
 * Zoomed by `factor` (below 1: fewer scans in view) around `anchor`, a scan that stays where it
 * is on screen. A view that follows keeps following: it zooms around the newest scan.
 */
export function zoomViewport(view: TraceViewport, factor: number, anchor: number, held: HeldScans): TraceViewport {
  const { first, last } = visibleRange(view, held);
  const span = clampSpan(view.span * factor);
  if (view.follow) return { follow: true, lastScan: last, span };
  const fraction = (anchor - first) / (last - first + 1);
  const newFirst = anchor - fraction * span;
  const lastScan = Math.min(newestScan(held), Math.round(newFirst + span - 1));
  return { follow: lastScan >= newestScan(held), lastScan, span };
}

/** The x of the left edge of `scan` in a chart `width` pixels wide. */
export function scanX(scan: number, range: { first: number; last: number }, width: number): number {
  return ((scan - range.first) / (range.last - range.first + 1)) * width;
}

/** The scan drawn at `x`. */
export function scanAt(x: number, range: { first: number; last: number }, width: number): number {
  return range.first + Math.floor((x / width) * (range.last - range.first + 1));
}

/**
 * The window to read for a chart `width` pixels wide: buckets of `step` scans, at least a pixel
 * each, aligned to multiples of the step so that following does not make the picture shimmer; cut
 * to the held scans.
 */
export function windowPlan(
  range: { first: number; last: number },
  width: number,
  held: HeldScans,
): { from: number; count: number; step: number; firstScan: number } {
  const span = range.last - range.first + 1;
  const step = Math.max(1, Math.ceil(span / Math.max(1, width)));
  const alignedFirst = Math.floor(range.first / step) * step;
  const firstScan = Math.max(held.firstScan, alignedFirst);
  const lastScan = Math.min(range.last, held.firstScan + held.size - 1);
  if (held.size === 0 || lastScan < firstScan) return { from: 0, count: 0, step, firstScan };
  // The first bucket may be cut short by the oldest held scan; later ones stay aligned.
  const firstEnd = alignedFirst + step * (Math.floor((firstScan - alignedFirst) / step) + 1);
  const count = 1 + Math.ceil(Math.max(0, lastScan + 1 - firstEnd) / step);
  return { from: firstScan - held.firstScan, count, step, firstScan };
}

/** The first scan of each bucket of a window read by `windowPlan`. */
export function bucketScan(plan: { step: number; firstScan: number }, bucket: number): number {
  if (bucket === 0) return plan.firstScan;
  return (Math.floor(plan.firstScan / plan.step) + bucket) * plan.step;
}

export interface LaneBox {
  readonly top: number;
  readonly height: number;
}

export const digitalLaneHeight = 28;
export const numberLaneHeight = 60;

/** Lanes one under another: a digital lane for a boolean signal, a taller one for numbers. */
export function laneBoxes(booleans: readonly boolean[]): LaneBox[] {
  let top = 0;
  return booleans.map((boolean) => {
    const height = boolean ? digitalLaneHeight : numberLaneHeight;
    const box = { top, height };
    top += height;
    return box;
  });
}

/** The least and greatest value present in a signal's buckets; undefined when none is. */
export function valueScale(window: TraceWindow, signal: number): { low: number; high: number } | undefined {
  let low = Number.POSITIVE_INFINITY;
  let high = Number.NEGATIVE_INFINITY;
  const base = 1 + signal * window.buckets * 2;
  for (let at = base; at < base + window.buckets * 2; at += 1) {
    const value = window.values[at]!;
    if (Number.isNaN(value)) continue;
    if (value < low) low = value;
    if (value > high) high = value;
  }
  return low <= high ? { low, high } : undefined;
}

/** Where a step line goes: moves, and lines straight across or straight up and down. */
export interface StepPathSink {
  move(x: number, y: number): void;
  horizontal(x: number): void;
  vertical(y: number): void;
}

/**
 * A signal's step line: each bucket a level from its left edge to the next. A bucket that holds
 * more than one value (zoomed out) spans its least to its greatest value, drawn as a box;
 * neighbours with the same span share one box, so a signal that flips on every scan costs a few
 * commands and not several per pixel. `y` maps a value to its height in the lane. Absent values
 * leave a gap.
 */
export function drawStepPath(
  window: TraceWindow,
  signal: number,
  plan: { step: number; firstScan: number },
  x: (scan: number) => number,
  y: (value: number) => number,
  sink: StepPathSink,
): void {
  let open = false;
  let level = Number.NaN;
  // The box being drawn: from `left` to `right` between `top` and `bottom`.
  let box: { left: number; right: number; top: number; bottom: number } | undefined;
  const closeBox = () => {
    if (box === undefined) return;
    sink.vertical(box.bottom);
    sink.horizontal(box.right);
    sink.vertical(box.top);
    sink.horizontal(box.left);
    sink.move(box.right, box.top);
    box = undefined;
  };
  const base = 1 + signal * window.buckets * 2;
  // Bucket edges after the first are multiples of the step: no call per bucket to find them.
  const firstBucket = Math.floor(plan.firstScan / plan.step);
  let left = round(x(plan.firstScan));
  for (let bucket = 0; bucket < window.buckets; bucket += 1) {
    const low = window.values[base + bucket * 2]!;
    const high = window.values[base + bucket * 2 + 1]!;
    const right = round(x((firstBucket + bucket + 1) * plan.step));
    const from = left;
    left = right;
    if (Number.isNaN(low)) {
      closeBox();
      open = false;
      continue;
    }
    const yLow = round(y(low));
    const yHigh = round(y(high));
    if (box !== undefined && low !== high && box.top === yHigh && box.bottom === yLow) {
      box.right = right;
      continue;
    }
    closeBox();
    if (!open) sink.move(from, yHigh);
    else if (yHigh !== level) sink.vertical(yHigh);
    open = true;
    level = yHigh;
    if (low !== high) box = { left: from, right, top: yHigh, bottom: yLow };
    else sink.horizontal(right);
  }
  closeBox();
}

const round = (n: number) => Math.round(n * 10) / 10;

/** The scans at which a signal's value changed, from a window read one scan a bucket. */
export function changeScans(window: TraceWindow, signal: number, plan: { step: number; firstScan: number }): number[] {
  if (plan.step !== 1) return [];
  const changes: number[] = [];
  const base = 1 + signal * window.buckets * 2;
  for (let bucket = 1; bucket < window.buckets; bucket += 1) {
    const before = window.values[base + (bucket - 1) * 2]!;
    const now = window.values[base + bucket * 2]!;
    if (before !== now && !(Number.isNaN(before) && Number.isNaN(now))) changes.push(plan.firstScan + bucket);
  }
  return changes;
}

/** The change points to label: each at least `gap` pixels right of the last one labelled. */
export function labelledChanges(changes: readonly number[], x: (scan: number) => number, gap: number): number[] {
  const labelled: number[] = [];
  let edge = Number.NEGATIVE_INFINITY;
  for (const scan of changes) {
    if (x(scan) < edge) continue;
    labelled.push(scan);
    edge = x(scan) + gap;
  }
  return labelled;
}

/** Simulated time of a scan, or of a number of scans, in milliseconds. */
export const scanTime = (scans: number, cycleTime: number): number => scans * cycleTime;

/** The cycle time that timers step by: the program's, 100 ms when it has none. */
export const cycleTimeOf = (program: { readonly cycleTime?: unknown }): number =>
  typeof program.cycleTime === 'number' && Number.isFinite(program.cycleTime) && program.cycleTime >= 0
    ? program.cycleTime
    : 100;

/** A value as the trace shows it: booleans as 1 and 0, numbers in full, absent as nothing. */
export function traceValueText(value: number, boolean: boolean): string {
  if (Number.isNaN(value)) return '';
  if (boolean) return value !== 0 ? '1' : '0';
  return String(value);
}

const sourceTexts: Record<TraceSignal['source'], string> = {
  input: '',
  output: '',
  memory: '',
  timerAccumulated: ' accumulated',
  timerDone: ' done',
  counterCount: ' count',
  counterDone: ' done',
};

/** How the chart and the CSV name a signal; `name` is its symbol's name, where it has one. */
export function signalLabel(signal: TraceSignal, name?: string): string {
  const label = signal.key + sourceTexts[signal.source];
  return name === undefined || name === '' ? label : `${label} ${name}`;
}

/** What the cursor reads at a scan. */
export interface CursorReading {
  readonly scan: number;
  readonly time: number;
  readonly values: readonly string[];
}

export function cursorReading(
  scan: number,
  values: readonly number[],
  booleans: readonly boolean[],
  cycleTime: number,
): CursorReading {
  return {
    scan,
    time: scanTime(scan, cycleTime),
    values: values.map((value, index) => traceValueText(value, booleans[index] ?? false)),
  };
}

/** Two cursors' distance, in scans and in milliseconds. */
export function cursorSpan(a: number, b: number, cycleTime: number): { scans: number; time: number } {
  const scans = Math.abs(b - a);
  return { scans, time: scanTime(scans, cycleTime) };
}

const csvField = (text: string): string => (/[",\n\r]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text);

/**
 * The trace as CSV: a header (scan, time in ms, then each signal's label), then a row per held
 * scan. `valueAt(signal, index)` is the value at held scan `index`.
 */
export function traceCsv(
  held: HeldScans,
  labels: readonly string[],
  booleans: readonly boolean[],
  valueAt: (signal: number, index: number) => number,
  cycleTime: number,
): string {
  const lines = [['scan', 'time (ms)', ...labels].map(csvField).join(',')];
  for (let index = 0; index < held.size; index += 1) {
    const scan = held.firstScan + index;
    const row = [String(scan), String(scanTime(scan, cycleTime))];
    for (let signal = 0; signal < labels.length; signal += 1)
      row.push(traceValueText(valueAt(signal, index), booleans[signal] ?? false));
    lines.push(row.join(','));
  }
  return lines.join('\n') + '\n';
}

/** Lane colours, given in order to new signals; each stands out at least 3:1 from the white chart. */
export const traceColours: readonly string[] = [
  '#2563eb',
  '#dc2626',
  '#16a34a',
  '#9333ea',
  '#ea580c',
  '#0891b2',
  '#a16207',
  '#db2777',
];

/** Moves an item from `from` so that it stands at `to`. */
export function moved<T>(items: readonly T[], from: number, to: number): T[] {
  const result = [...items];
  const [item] = result.splice(from, 1);
  if (item !== undefined) result.splice(to, 0, item);
  return result;
}

/** Milliseconds as the chart writes them: whole ones plain, others to a tenth. */
export const formatMs = (ms: number): string => (Number.isInteger(ms) ? String(ms) : ms.toFixed(1));

/** Scans to mark on the axis: round numbers at least about 110 pixels apart. */
export function axisTicks(range: { first: number; last: number }, width: number): number[] {
  const span = range.last - range.first + 1;
  if (width <= 0) return [];
  const rough = (span * 110) / width;
  const magnitude = 10 ** Math.floor(Math.log10(Math.max(1, rough)));
  const every = [1, 2, 5, 10].map((m) => m * magnitude).find((step) => step >= rough) ?? 10 * magnitude;
  const ticks: number[] = [];
  for (let scan = Math.ceil(range.first / every) * every; scan <= range.last; scan += every) ticks.push(scan);
  return ticks;
}
