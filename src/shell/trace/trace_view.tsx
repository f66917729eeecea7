import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { CoreTrace, TraceInfo, TraceSignal } from '../../core_facade/trace';
import type { LadderProgram } from '../../core_facade/records';
import { percentEncode, exportFileName, offerDownload } from '../program_export';
import { axisHeight, TraceChartPainter } from './trace_chart_painter';
import {
  cursorReading,
  cursorSpan,
  cycleTimeOf,
  formatMs,
  initialViewport,
  laneBoxes,
  minSpan,
  scanAt,
  scrollViewport,
  signalLabel,
  traceColours,
  traceCsv,
  visibleRange,
  zoomViewport,
  type TraceViewport,
} from './trace_rules';
import { signalKey } from './trace_signals';
import './trace.css';

export interface TraceViewProps {
  readonly trace: CoreTrace;
  readonly program: LadderProgram;
  /** Changes after every notification of the engine, so the chart draws each scan. */
  readonly cycle: number;
  /** A signal's symbol name, where the program gives it one. */
  readonly nameOf?: (signal: TraceSignal) => string | undefined;
  /** Set while the chart shows a test's run in place of the live trace: read only. */
  readonly run?: TraceRunShown;
}

/** How the chart shows a test's run. */
export interface TraceRunShown {
  /** Says whose run it is and how it ended. */
  readonly title: string;
  /** Where the cursor starts: the scan of the first mismatch, else the run's last. */
  readonly scan: number;
  /** Back to the live trace. */
  readonly onClose: () => void;
}

const labelWidth = 190;

/** Re-renders the view whenever the trace changes through the facade. */
function useTraceChanges(trace: CoreTrace): void {
  const [, setChanges] = useState(0);
  useEffect(() => trace.subscribe(() => setChanges((n) => n + 1)), [trace]);
}

/** The width of an element, followed as the window resizes. */
function useWidth(element: { current: HTMLElement | null }): number {
  const [width, setWidth] = useState(0);
  useLayoutEffect(() => {
    const target = element.current;
    if (target === null) return;
    setWidth(target.clientWidth);
    const observer = new ResizeObserver(() => setWidth(target.clientWidth));
    observer.observe(target);
    return () => observer.disconnect();
  }, [element]);
  return width;
}

/** The CSV of the whole trace, offered through the same download (Save dialog) as the program's export. */
export function exportTraceCsv(trace: CoreTrace, info: TraceInfo, program: LadderProgram, labels: readonly string[]) {
  // Read in slices: one window of every held scan would be a view as large as the ring.
  const slice = 4096;
  const columns = info.signals.map(() => new Float64Array(info.size));
  for (let from = 0; from < info.size; from += slice) {
    const window = trace.window(from, slice, 1);
    for (let signal = 0; signal < columns.length; signal += 1) {
      const base = 1 + signal * window.buckets * 2;
      for (let bucket = 0; bucket < window.buckets; bucket += 1)
        columns[signal]![from + bucket] = window.values[base + bucket * 2]!;
    }
  }
  const csv = traceCsv(info, labels, info.booleans, (signal, index) => columns[signal]![index]!, cycleTimeOf(program));
  offerDownload({
    address: 'data:text/csv;charset=utf-8,' + percentEncode(csv),
    fileName: exportFileName(program.name).replace(/\.json$/, '_trace.csv'),
  });
}

/** The chart's painter, made once for its canvas and shown the scene of every render. */
function useChartPainter(
  canvas: { current: HTMLCanvasElement | null },
  scroller: { current: HTMLElement | null },
): { current: TraceChartPainter | undefined } {
  const painter = useRef<TraceChartPainter | undefined>(undefined);
  useLayoutEffect(() => {
    if (canvas.current === null || scroller.current === null) return;
    const made = new TraceChartPainter(canvas.current, scroller.current);
    painter.current = made;
    return () => {
      made.dispose();
      painter.current = undefined;
    };
  }, [canvas, scroller]);
  return painter;
}

/**
 * The trace: a lane per chosen signal (booleans high or low, numbers as step lines on their own
 * scale) over the scans in view, with the scan and time axis, one or two cursors and the list of
 * signals to reorder, colour and remove. Shown only while a signal is chosen.
 *
 * A scan re-renders only the header's texts; the lanes, the axis and the cursors are painted on a
 * canvas at the next animation frame, and the list of signals is made again only when it changes.
 */
export function TraceView({ trace, program, nameOf, run }: TraceViewProps) {
  useTraceChanges(trace);
  const info = trace.info();
  // A run is shown whole: its scans fill the chart.
  const [viewport, setViewport] = useState<TraceViewport>(() =>
    run === undefined ? initialViewport : { ...initialViewport, span: Math.max(minSpan, info.size) },
  );
  const [cursors, setCursors] = useState<readonly number[]>(run === undefined ? [] : [run.scan]);
  const [colours, setColours] = useState<ReadonlyMap<string, string>>(new Map());
  const [dragged, setDragged] = useState<number | undefined>(undefined);
  const chartBox = useRef<HTMLDivElement>(null);
  const canvas = useRef<HTMLCanvasElement>(null);
  const body = useRef<HTMLDivElement>(null);
  const width = useWidth(chartBox);
  const painter = useChartPainter(canvas, body);
  const press = useRef<{ x: number; lastScan: number; moved: boolean } | undefined>(undefined);

  const cycleTime = cycleTimeOf(program);
  const held = { firstScan: info.firstScan, size: info.size };
  const range = visibleRange(viewport, held);
  const labels = info.signals.map((signal) => signalLabel(signal, nameOf?.(signal)));
  const colourOf = (signal: TraceSignal, index: number) =>
    colours.get(signalKey(signal)) ?? traceColours[index % traceColours.length]!;
  const laneColours = info.signals.map(colourOf);
  const chartHeight = axisHeight + laneBoxes(info.booleans).reduce((sum, box) => sum + box.height, 0);

  // The cursor reads the exact values at its scan (the chart may show buckets of many).
  const readAt = (scan: number): number[] => {
    const index = scan - info.firstScan;
    if (index < 0 || index >= info.size) return info.signals.map(() => Number.NaN);
    const at = trace.window(index, 1, 1);
    return info.signals.map((_, signal) => at.values[1 + signal * at.buckets * 2]!);
  };
  const reading =
    cursors[0] === undefined ? undefined : cursorReading(cursors[0], readAt(cursors[0]), info.booleans, cycleTime);
  const span = cursors.length === 2 ? cursorSpan(cursors[0]!, cursors[1]!, cycleTime) : undefined;

  useLayoutEffect(() => {
    painter.current?.show({ trace, viewport, cursors, laneColours, width, cycleTime });
  });

  const zoom = (factor: number, anchor: number) => setViewport((view) => zoomViewport(view, factor, anchor, held));
  const scroll = (scans: number) => setViewport((view) => scrollViewport(view, scans, held));
  const spanInView = range.last - range.first + 1;

  const onWheel = (event: WheelEvent) => {
    event.preventDefault();
    const box = (event.currentTarget as Element).getBoundingClientRect();
    if (event.shiftKey || Math.abs(event.deltaX) > Math.abs(event.deltaY)) {
      const delta = event.shiftKey ? event.deltaY : event.deltaX;
      scroll(Math.sign(delta) * Math.max(1, Math.round(spanInView / 10)));
    } else {
      zoom(event.deltaY > 0 ? 1.25 : 0.8, scanAt(event.clientX - box.left, range, width));
    }
  };
  const onPointerDown = (event: PointerEvent) => {
    if (event.button !== 0) return;
    (event.currentTarget as Element).setPointerCapture(event.pointerId);
    press.current = { x: event.clientX, lastScan: range.last, moved: false };
  };
  const onPointerMove = (event: PointerEvent) => {
    const start = press.current;
    if (start === undefined) return;
    const dx = event.clientX - start.x;
    if (!start.moved && Math.abs(dx) < 4) return;
    start.moved = true;
    const scans = Math.round((-dx / Math.max(1, width)) * spanInView);
    setViewport((view) => scrollViewport({ ...view, follow: false, lastScan: start.lastScan }, scans, held));
  };
  const onPointerUp = (event: PointerEvent) => {
    const start = press.current;
    press.current = undefined;
    if (start === undefined || start.moved) return;
    const box = (event.currentTarget as Element).getBoundingClientRect();
    const scan = scanAt(event.clientX - box.left, range, width);
    // A click places the cursor; with Shift, the second cursor that measures from the first.
    setCursors((current) => (event.shiftKey && current[0] !== undefined ? [current[0], scan] : [scan]));
  };
  const onKeyDown = (event: KeyboardEvent) => {
    const page = Math.max(1, Math.round(spanInView / 10));
    const handled = (() => {
      switch (event.key) {
        case 'ArrowLeft':
          return (scroll(-page), true);
        case 'ArrowRight':
          return (scroll(page), true);
        case '+':
        case '=':
          return (zoom(0.5, range.last), true);
        case '-':
          return (zoom(2, range.last), true);
        case 'Home':
          return (setViewport((view) => ({ ...view, follow: false, lastScan: info.firstScan + view.span - 1 })), true);
        case 'End':
          return (setViewport((view) => ({ ...view, follow: true })), true);
        case 'Escape':
          return (setCursors([]), true);
        default:
          return false;
      }
    })();
    // The chart's keys are its own: the editor's arrows would move the diagram's selection.
    if (handled) {
      event.preventDefault();
      event.stopPropagation();
    }
  };

  // The list changes with the signals, their colours, a drag and the cursor's values, not with a scan.
  const values = reading?.values.join('\n');
  const signalList = useMemo(() => {
    const boxes = laneBoxes(info.booleans);
    const values = reading?.values;
    return (
      <ol class="trace-signals" style={{ width: `${labelWidth}px`, paddingTop: `${axisHeight}px` }}>
        {info.signals.map((signal, index) => (
          <li
            key={signalKey(signal)}
            class={dragged === index ? 'trace-signal dragging' : 'trace-signal'}
            style={{ height: `${boxes[index]!.height}px` }}
            draggable={run === undefined}
            data-signal={labels[index]}
            onDragStart={(event) => {
              setDragged(index);
              event.dataTransfer?.setData('text/plain', String(index));
            }}
            onDragOver={(event) => event.preventDefault()}
            onDrop={(event) => {
              event.preventDefault();
              if (dragged !== undefined && dragged !== index) trace.move(dragged, index);
              setDragged(undefined);
            }}
            onDragEnd={() => setDragged(undefined)}
          >
            <input
              type="color"
              class="trace-colour"
              aria-label={`Colour of ${labels[index]}`}
              value={laneColours[index]}
              onInput={(event) => {
                const value = event.currentTarget.value;
                setColours((current) => new Map(current).set(signalKey(signal), value));
              }}
            />
            <span class="trace-label" title={labels[index]}>
              {labels[index]}
            </span>
            {values !== undefined && <span class="trace-value">{values[index]}</span>}
            {run === undefined && (
              <button
                class="trace-remove"
                aria-label={`Remove ${labels[index]} from trace`}
                onClick={() => trace.remove(index)}
              >
                ×
              </button>
            )}
          </li>
        ))}
      </ol>
    );
    // Keyed by what the list shows: `info` and `labels` are new arrays on every render.
  }, [trace, info.revision, info.booleans.join(), labels.join('\n'), laneColours.join(), dragged, run, values]);

  return (
    <section class="trace-view" aria-label="Trace">
      <div class="trace-header">
        <h3 aria-level={2}>Trace</h3>
        {run !== undefined ? (
          <>
            <span class="trace-run-title">{run.title}</span>
            <button class="btn btn-sm" onClick={run.onClose}>
              Back to live trace
            </button>
          </>
        ) : (
          <>
            <button
              class="btn btn-sm"
              aria-pressed={viewport.follow}
              onClick={() => setViewport((view) => ({ ...view, follow: !view.follow, lastScan: range.last }))}
            >
              Follow
            </button>
            <button class="btn btn-sm" onClick={() => trace.clear()}>
              Clear
            </button>
          </>
        )}
        <button
          class="btn btn-sm"
          disabled={info.size === 0}
          onClick={() => exportTraceCsv(trace, info, program, labels)}
        >
          Export CSV
        </button>
        <span class="trace-readout" aria-live="polite">
          {reading !== undefined && (
            <span class="trace-cursor-text">
              Scan {reading.scan} · {formatMs(reading.time)} ms
            </span>
          )}
          {span !== undefined && (
            <span class="trace-span-text">
              Δ {span.scans} scans · {formatMs(span.time)} ms
            </span>
          )}
          <span class="trace-held">
            {info.size} of {info.capacity} scans
          </span>
        </span>
      </div>
      <div class="trace-body" ref={body}>
        {signalList}
        <div
          class="trace-chart"
          ref={chartBox}
          style={{ height: `${chartHeight}px` }}
          tabIndex={0}
          onKeyDown={onKeyDown}
        >
          <canvas
            ref={canvas}
            width={0}
            height={0}
            role="img"
            aria-label="Trace chart"
            onWheel={onWheel}
            onPointerDown={onPointerDown}
            onPointerMove={onPointerMove}
            onPointerUp={onPointerUp}
          />
        </div>
      </div>
    </section>
  );
}
