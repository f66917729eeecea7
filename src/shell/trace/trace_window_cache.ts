import type { CoreTrace, TraceWindow } from '../../core_facade/trace';
import { bucketScan, type HeldScans } from './trace_rules';

/** A window as `windowPlan` lays it out: `count` buckets of `step` scans, the first from `firstScan`. */
export interface WindowPlan {
  readonly from: number;
  readonly count: number;
  readonly step: number;
  readonly firstScan: number;
}

/**
 * The chart's window reads, each bucket asked of the core once. A bucket of scans that are all
 * recorded and all still held never changes (scans are only ever appended; a clear, a load or a
 * change of the signals moves the trace's revision on), and the plan aligns buckets to multiples
 * of their step, so the next redraw meets the same buckets again. While following, a redraw then
 * reads only the newest bucket or two, where a full read of a zoomed-out chart folds every held
 * scan of every signal (100,000 scans of 32 signals: milliseconds a scan).
 *
 * The windows are built in two buffers used in turn, the kept buckets moved from the last window
 * as one run a signal: a zoomed-out window holds some 75,000 numbers, and a fresh array of that
 * size on every scan cost more than all the rest of a redraw (allocating and clearing it, then
 * collecting it). A window read is therefore valid until the next read.
 */
export class TraceWindowCache {
  private trace: CoreTrace | undefined;
  private revision = -1;
  private step = 0;
  private signals = 0;
  private buffers: [Float64Array, Float64Array] = [new Float64Array(1), new Float64Array(1)];
  private current: 0 | 1 = 0;
  // The last window given and the buckets of it that were complete, as bucket numbers (scan / step).
  private last: Float64Array = new Float64Array(1);
  private lastBuckets = 0;
  private lastFirstBucket = 0;
  private completeFrom = 0;
  private completeTo = 0;

  read(trace: CoreTrace, revision: number, signals: number, plan: WindowPlan, held: HeldScans): TraceWindow {
    if (trace !== this.trace || revision !== this.revision || plan.step !== this.step || signals !== this.signals) {
      this.trace = trace;
      this.revision = revision;
      this.step = plan.step;
      this.signals = signals;
      this.completeTo = this.completeFrom;
    }
    const { step, count } = plan;
    const length = 1 + signals * count * 2;
    const next = this.current === 0 ? 1 : 0;
    if (this.buffers[next].length < length) this.buffers[next] = new Float64Array(length);
    const values = this.buffers[next].subarray(0, length);
    values[0] = count;
    const firstBucket = Math.floor(plan.firstScan / step);
    // The core's buckets run on from where a read starts, so a first bucket cut short by the oldest
    // held scan is read alone, as one bucket of its own length: read with the others, it would
    // shift every bucket after it off the multiples of the step that the chart draws them at. Nor
    // is it kept: the scans it lost since the last window were in it.
    const cutShort = plan.firstScan !== firstBucket * step;
    const clamp = (bucket: number, low: number) => Math.min(count, Math.max(low, bucket));
    const keptFrom = clamp(this.completeFrom - firstBucket, cutShort ? 1 : 0);
    const keptTo = clamp(this.completeTo - firstBucket, keptFrom);
    if (keptTo > keptFrom) {
      const from = firstBucket + keptFrom - this.lastFirstBucket;
      for (let signal = 0; signal < signals; signal += 1) {
        const at = 1 + (signal * this.lastBuckets + from) * 2;
        values.set(this.last.subarray(at, at + (keptTo - keptFrom) * 2), 1 + (signal * count + keptFrom) * 2);
      }
    }

    // The buckets not kept, before and after those kept, read from the core as runs of neighbours.
    const readInto = (bucket: number, window: TraceWindow) => {
      for (let signal = 0; signal < signals; signal += 1)
        values.set(
          window.values.subarray(1 + signal * window.buckets * 2, 1 + (signal + 1) * window.buckets * 2),
          1 + (signal * count + bucket) * 2,
        );
    };
    const readRun = (start: number, end: number) => {
      // What the core leaves out stays absent, not a value of an earlier window.
      for (let signal = 0; signal < signals; signal += 1)
        values.fill(Number.NaN, 1 + (signal * count + start) * 2, 1 + (signal * count + end) * 2);
      if (start === 0 && cutShort && end > 0) {
        readInto(0, trace.window(plan.from, 1, (firstBucket + 1) * step - plan.firstScan));
        start = 1;
      }
      if (start < end) readInto(start, trace.window(bucketScan(plan, start) - held.firstScan, end - start, step));
    };
    if (keptTo > keptFrom) {
      readRun(0, keptFrom);
      readRun(keptTo, count);
    } else readRun(0, count);

    // Complete: every scan of the bucket recorded and held. Only the first bucket can start after
    // its aligned scan (cut by the oldest held scan), and only the last ones reach past the newest.
    const newest = held.firstScan + held.size - 1;
    const firstComplete = cutShort ? firstBucket + 1 : firstBucket;
    let endComplete = firstBucket + count;
    while (endComplete > firstComplete && endComplete * step - 1 > newest) endComplete -= 1;
    this.current = next;
    this.last = values;
    this.lastBuckets = count;
    this.lastFirstBucket = firstBucket;
    this.completeFrom = firstComplete;
    this.completeTo = Math.max(firstComplete, endComplete);
    return { from: plan.from, step, buckets: count, values };
  }
}
