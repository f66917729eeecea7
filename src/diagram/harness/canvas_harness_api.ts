import type { StateSpec } from '../../testing/engine_states';

// What the harness page offers the browser tests and the benchmark, as `window.canvasHarness`.

/** How each timed update is drawn. */
export type RedrawMode =
  /**
   * The canvas as shipped: rungs keep their drawing unless something they show changed, and a
   * large program is drawn only around the view.
   */
  | 'canvas'
  /** Every rung drawn, with unchanged rungs kept: what rung memoising alone gives. */
  | 'whole-memo'
  /** The naive drawing: every rung drawn and redrawn on every update, then diffed. */
  | 'full-redraw'
  /** The naive drawing thrown away and made anew on every update. */
  | 'remount';

/** What changes between two timed updates. */
export type ScanChange =
  /** Nothing the diagram shows: only the cycle count moves, as in a run without inputs. */
  | 'nothing'
  /** One input and one output in two different rungs flip. */
  | 'two-rungs'
  /** The run flag flips, which changes every rung. */
  | 'run-flag';

export interface BenchmarkRequest {
  /** "demo" for the demonstration program, or a number of generated rungs. */
  readonly program: 'demo' | number;
  readonly mode: RedrawMode;
  readonly change: ScanChange;
  readonly updates: number;
}

export interface BenchmarkResult {
  /** Milliseconds of each update from the new state to the updated DOM. */
  readonly dom: readonly number[];
  /** The same, plus the style and layout pass that the browser needs before it can paint. */
  readonly styled: readonly number[];
}

export interface CanvasHarness {
  load(program: 'demo' | number): void;
  /** Scrolls the canvas area so that the given drawing y is at the top of its view. */
  scrollTo(drawingY: number): void;
  show(state: StateSpec): void;
  /** Opens or closes an empty properties panel beside the canvas area. */
  setPanel(open: boolean): void;
  /** How `load` and `show` draw from now on: 'canvas' (as shipped) or 'whole-memo' (every rung). */
  setMode(mode: RedrawMode): void;
  /** Every click the canvas reported, as [rung index, element index, element type]. */
  readonly clicks: Array<[number, number, string]>;
  benchmark(request: BenchmarkRequest): BenchmarkResult;
}

declare global {
  interface Window {
    canvasHarness: CanvasHarness;
  }
}
