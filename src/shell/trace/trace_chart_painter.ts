import type { CoreTrace } from '../../core_facade/trace';
import {
  axisTicks,
  changeScans,
  formatMs,
  labelledChanges,
  laneBoxes,
  scanX,
  drawStepPath,
  traceColours,
  valueScale,
  visibleRange,
  windowPlan,
  type StepPathSink,
  type TraceViewport,
} from './trace_rules';
import { TraceWindowCache } from './trace_window_cache';

/** The height of the scan and time axis above the lanes. */
export const axisHeight = 22;

/** What the chart shows; the trace itself is read when it is painted. */
export interface ChartScene {
  readonly trace: CoreTrace;
  readonly viewport: TraceViewport;
  readonly cursors: readonly number[];
  /** Each lane's colour as given: a palette colour (drawn in the style's shade of it) or one the user chose. */
  readonly laneColours: readonly string[];
  /** The chart's width in CSS pixels. */
  readonly width: number;
  readonly cycleTime: number;
}

/** The colours and font the chart paints with, from the page's style tokens. */
interface ChartInk {
  readonly rule: string;
  readonly text: string;
  readonly cursor: string;
  readonly second: string;
  readonly font: string;
  /** The palette as the style shows it: the dark and high-contrast styles give shades that read on their panels. */
  readonly palette: readonly string[];
}

function chartInk(element: Element): ChartInk {
  const style = getComputedStyle(element);
  const token = (name: string, fallback: string) => style.getPropertyValue(name).trim() || fallback;
  return {
    rule: token('--border-color', '#d0d7de'),
    text: token('--text-secondary', '#57606a'),
    cursor: token('--text-primary', '#1f2328'),
    second: token('--danger', '#dc2626'),
    font: `10px ${style.fontFamily}`,
    palette: traceColours.map((colour, index) => token(`--trace-${index + 1}`, colour)),
  };
}

// Preferences that change the style tokens, and with them the chart's ink.
const styleQueries = ['(prefers-color-scheme: dark)', '(prefers-contrast: more)'];

/** A step line drawn straight into the canvas's path. */
function canvasSink(context: CanvasRenderingContext2D): StepPathSink {
  let atX = 0;
  let atY = 0;
  return {
    move(x, y) {
      context.moveTo((atX = x), (atY = y));
    },
    horizontal(x) {
      context.lineTo((atX = x), atY);
    },
    vertical(y) {
      context.lineTo(atX, (atY = y));
    },
  };
}

/** A line of one pixel lands on a pixel's middle, so that it is drawn sharp. */
const sharp = (at: number) => Math.round(at) + 0.5;

/**
 * Paints the trace chart on a canvas, at most once an animation frame however many scans came in
 * it: a scan then costs a few hundred canvas calls and no element of the page, so neither style,
 * layout nor the page's paint see it. Only what is in view is painted: the buckets of the scans in
 * view (read as TraceWindowCache keeps them) and the lanes within the part of the scroller shown.
 * The canvas sticks to the top of the scroller at the height of that part, so that a scan paints
 * and hands the compositor a few hundred rows of pixels, not the whole height of 32 lanes. The
 * canvas carries the scans it shows as `data-first` and `data-last`.
 */
export class TraceChartPainter {
  private scene: ChartScene | undefined;
  private frame = 0;
  private ink: ChartInk | undefined;
  private readonly cache = new TraceWindowCache();
  private readonly queries: MediaQueryList[];
  private readonly restyle = () => {
    this.ink = undefined;
    this.request();
  };

  // The scroller's offset and the height it shows, read when they change so that a paint reads no layout.
  private scrollTop = 0;
  private shownHeight = 0;
  private readonly onScroll = () => {
    this.scrollTop = this.scroller.scrollTop;
    this.request();
  };
  private readonly resizes = new ResizeObserver(() => {
    this.shownHeight = this.scroller.clientHeight;
    this.scrollTop = this.scroller.scrollTop;
    this.request();
  });

  constructor(
    private readonly canvas: HTMLCanvasElement,
    private readonly scroller: HTMLElement,
  ) {
    this.queries = styleQueries.map((query) => window.matchMedia(query));
    for (const query of this.queries) query.addEventListener('change', this.restyle);
    scroller.addEventListener('scroll', this.onScroll, { passive: true });
    this.resizes.observe(scroller);
  }

  /** Shows a scene: painted at the next animation frame. */
  show(scene: ChartScene): void {
    this.scene = scene;
    this.request();
  }

  dispose(): void {
    cancelAnimationFrame(this.frame);
    this.frame = 0;
    for (const query of this.queries) query.removeEventListener('change', this.restyle);
    this.scroller.removeEventListener('scroll', this.onScroll);
    this.resizes.disconnect();
  }

  private request(): void {
    if (this.frame !== 0) return;
    this.frame = requestAnimationFrame(() => {
      this.frame = 0;
      this.paint();
    });
  }

  private paint(): void {
    const scene = this.scene;
    const context = this.canvas.getContext('2d');
    if (scene === undefined || scene.width <= 0 || context === null) return;
    const ink = (this.ink ??= chartInk(this.canvas));
    const { trace, width } = scene;
    const info = trace.info();
    const held = { firstScan: info.firstScan, size: info.size };
    const range = visibleRange(scene.viewport, held);
    const boxes = laneBoxes(info.booleans);
    const height = axisHeight + boxes.reduce((sum, box) => sum + box.height, 0);
    // The part of the chart shown: where the sticky canvas sits, and how tall it is.
    const shown = Math.min(height, this.shownHeight > 0 ? this.shownHeight : height);
    const offset = Math.max(0, Math.min(this.scrollTop, height - shown));

    // The canvas in device pixels, so that lines stay sharp on a scaled display. A new size clears it.
    const ratio = window.devicePixelRatio || 1;
    const pixelWidth = Math.round(width * ratio);
    const pixelHeight = Math.round(shown * ratio);
    if (this.canvas.width !== pixelWidth || this.canvas.height !== pixelHeight) {
      this.canvas.width = pixelWidth;
      this.canvas.height = pixelHeight;
      this.canvas.style.width = `${width}px`;
      this.canvas.style.height = `${shown}px`;
    }
    context.setTransform(ratio, 0, 0, ratio, 0, -offset * ratio);
    context.clearRect(0, offset, width, shown);
    const inView = (top: number, bottom: number) => bottom > offset && top < offset + shown;
    context.font = ink.font;
    context.textBaseline = 'alphabetic';

    const x = (scan: number) => scanX(scan, range, width);
    const ticks = axisTicks(range, width);
    context.lineWidth = 1;
    context.setLineDash([]);
    context.strokeStyle = ink.rule;
    context.beginPath();
    for (const scan of ticks) {
      context.moveTo(sharp(x(scan)), axisHeight - 4);
      context.lineTo(sharp(x(scan)), height);
    }
    for (const box of boxes) {
      const bottom = axisHeight + box.top + box.height - 0.5;
      if (!inView(bottom - 1, bottom + 1)) continue;
      context.moveTo(0, bottom);
      context.lineTo(width, bottom);
    }
    context.stroke();
    context.fillStyle = ink.text;
    context.textAlign = 'left';
    for (const scan of ticks)
      context.fillText(`${scan} · ${formatMs(scan * scene.cycleTime)} ms`, x(scan) + 3, axisHeight - 8);

    const plan = windowPlan(range, Math.max(1, width), held);
    const buckets = this.cache.read(trace, info.revision, info.signals.length, plan, held);
    context.lineWidth = 1;
    info.booleans.forEach((boolean, index) => {
      const box = boxes[index]!;
      const top = axisHeight + box.top;
      if (!inView(top, top + box.height)) return;
      const scale = boolean ? { low: 0, high: 1 } : valueScale(buckets, index);
      const low = scale?.low ?? 0;
      const high = scale === undefined || scale.high === scale.low ? low + 1 : scale.high;
      // Levels on a pixel's middle: a level line is painted in its full colour.
      const y = (value: number) =>
        Math.round(top + box.height - 6 - ((value - low) / (high - low)) * (box.height - 12)) + 0.5;
      const given = scene.laneColours[index] ?? traceColours[index % traceColours.length]!;
      const palette = traceColours.indexOf(given);
      context.strokeStyle = palette < 0 ? given : ink.palette[palette]!;
      context.beginPath();
      drawStepPath(buckets, index, plan, x, y, canvasSink(context));
      context.stroke();

      if (!boolean && scale !== undefined) {
        context.textAlign = 'right';
        const text = `${scale.high}${scale.high !== scale.low ? ` … ${scale.low}` : ''}`;
        context.fillText(text, width - 4, top + 11);
        context.textAlign = 'left';
      }
      if (boolean) {
        const changes = changeScans(buckets, index, plan);
        // A lane that changes more often than labels fit shows none: they would only be
        // redrawn, unreadable, on every scan.
        if (changes.length * 44 < width)
          for (const scan of labelledChanges(changes, x, 44))
            context.fillText(String(scan), x(scan) + 2, top + box.height / 2 + 4);
      }
    });

    context.lineWidth = 1;
    context.setLineDash([4, 3]);
    scene.cursors.forEach((scan, index) => {
      const at = sharp(x(scan) + (x(scan + 1) - x(scan)) / 2);
      context.strokeStyle = index === 0 ? ink.cursor : ink.second;
      context.beginPath();
      context.moveTo(at, axisHeight);
      context.lineTo(at, height);
      context.stroke();
    });

    this.canvas.dataset.first = String(range.first);
    this.canvas.dataset.last = String(range.last);
  }
}
