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
 */
export class TraceWindowCache {
  private trace: CoreTrace | undefined;
  private revision = -1;
  private step = 0;
  private signals = 0;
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
    const values = new Float64Array(1 + signals * count * 2);
    values.fill(Number.NaN);
    values[0] = count;
    const firstBucket = Math.floor(plan.firstScan / step);
    // Buckets not kept from the last window are read from the core in runs of neighbours. The
    // core's buckets run on from where a read starts, so a first bucket cut short by the oldest
    // held scan is read alone, as one bucket of its own length: read with the others, it would
    // shift every bucket after it off the multiples of the step that the chart draws them at.
    const cutShort = plan.firstScan !== firstBucket * step;
    const readInto = (bucket: number, window: TraceWindow) => {
      for (let signal = 0; signal < signals; signal += 1)
        values.set(
          window.values.subarray(1 + signal * window.buckets * 2, 1 + (signal + 1) * window.buckets * 2),
          1 + (signal * count + bucket) * 2,
        );
    };
    let runStart = -1;
    const readRun = (end: number) => {
      if (runStart < 0) return;
      let start = runStart;
      runStart = -1;
      if (start === 0 && cutShort) {
        readInto(0, trace.window(plan.from, 1, (firstBucket + 1) * step - plan.firstScan));
        start = 1;
      }
      if (start < end) readInto(start, trace.window(bucketScan(plan, start) - held.firstScan, end - start, step));
    };
    for (let bucket = 0; bucket < count; bucket += 1) {
      const number = firstBucket + bucket;
      if (number >= this.completeFrom && number < this.completeTo) {
        readRun(bucket);
        const kept = number - this.lastFirstBucket;
        for (let signal = 0; signal < signals; signal += 1) {
          const to = 1 + (signal * count + bucket) * 2;
          const at = 1 + (signal * this.lastBuckets + kept) * 2;
          values[to] = this.last[at]!;
          values[to + 1] = this.last[at + 1]!;
        }
      } else if (runStart < 0) runStart = bucket;
    }
    readRun(count);

    // Complete: every scan of the bucket recorded and held. Only the first bucket can start after
    // its aligned scan (cut by the oldest held scan), and only the last ones reach past the newest.
    const newest = held.firstScan + held.size - 1;
    const firstComplete = cutShort ? firstBucket + 1 : firstBucket;
    let endComplete = firstBucket + count;
    while (endComplete > firstComplete && endComplete * step - 1 > newest) endComplete -= 1;
    this.last = values;
    this.lastBuckets = count;
    this.lastFirstBucket = firstBucket;
    this.completeFrom = firstComplete;
    this.completeTo = Math.max(firstComplete, endComplete);
    return { from: plan.from, step, buckets: count, values };
  }
}
