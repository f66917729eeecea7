import { render } from 'preact';
import type { EngineState } from '../../core_facade/engine_state';
import type { DataValue, LadderProgram } from '../../core_facade/records';
import '../../theme/theme.css';
import type { CanvasActions } from '../canvas_actions';
import { LadderCanvas } from '../ladder_canvas';
import { LadderDrawing } from '../drawing/ladder_drawing';
import { rungBands } from '../layout/rung_bands';
import { MemoRungGroup, RungGroup, type RungGroupProps } from '../drawing/rung_group';
import type { ComponentType } from 'preact';
import { branchDemo } from '../../testing/branch_demo';
import { engineState } from '../../testing/engine_states';
import { generatedProgram } from '../../testing/generated_program';
import type { BenchmarkRequest, BenchmarkResult, CanvasHarness, RedrawMode } from './canvas_harness_api';

// A page holding nothing but the canvas, inside the frame's canvas area, for browser tests and
// the redraw benchmark.

const root = document.getElementById('root')!;
let program: LadderProgram = branchDemo;
let state: EngineState = engineState();
const clicks: Array<[number, number, string]> = [];

// The badge press is present as in the canvas, so that both draw the same badge.
const ignoredActions: CanvasActions = { elementClick: () => undefined, rungBadgePress: () => undefined };

/**
 * The whole program drawn by the canvas's own parts: with `RungGroup` it is the naive baseline
 * (nothing kept or skipped), with `MemoRungGroup` it shows what memoising by rung alone gives.
 */
function WholeCanvas({
  program: p,
  engineState: s,
  rungView,
}: {
  program: LadderProgram;
  engineState: EngineState;
  rungView: ComponentType<RungGroupProps>;
}) {
  const { bands, drawingHeight } = rungBands(p.rungs);
  return (
    <LadderDrawing
      rungs={p.rungs}
      bands={bands}
      drawingHeight={drawingHeight}
      range={{ first: 0, end: p.rungs.length }}
      state={s}
      actions={ignoredActions}
      rungView={rungView}
    />
  );
}

/** Whether a properties panel stands beside the canvas area, as in the frame with a selection. */
let panelOpen = false;
/** The drawing that `load` and `show` make: the shipped canvas, or the whole program drawn. */
let shownMode: RedrawMode = 'canvas';

function draw(mode: RedrawMode = shownMode): void {
  render(
    <>
      <div class="canvas-container">
        {mode === 'canvas' ? (
          <LadderCanvas
            program={program}
            engineState={state}
            onElementClick={(rungIdx, elIdx, element) => clicks.push([rungIdx, elIdx, element.type])}
          />
        ) : (
          <WholeCanvas
            program={program}
            engineState={state}
            rungView={mode === 'whole-memo' ? MemoRungGroup : RungGroup}
          />
        )}
      </div>
      {panelOpen && <div class="config-panel" />}
    </>,
    root,
  );
}

function programFor(name: 'demo' | number): LadderProgram {
  return name === 'demo' ? branchDemo : generatedProgram(name);
}

/** The input each rung reads first, and the output of its last coil. */
function rungPoints(p: LadderProgram, rungIdx: number): { input: string; output: string } {
  if (p === branchDemo) {
    const demo = [
      ['I:0/0', 'Q:0/0'],
      ['I:0/1', 'Q:0/1'],
      ['I:0/6', 'Q:0/4'],
      ['I:0/9', 'Q:0/5'],
    ] as const;
    const [input, output] = demo[rungIdx % demo.length]!;
    return { input, output };
  }
  return { input: `I:${rungIdx}/0`, output: `Q:${rungIdx}/0` };
}

function benchmark(request: BenchmarkRequest): BenchmarkResult {
  program = programFor(request.program);
  const rungCount = program.rungs.length;
  // Like the engine, keep one set of tables, change entries in place and publish a fresh record.
  const inputs = new Map<string, { address: string; value: DataValue }>();
  const outputs = new Map<string, { address: string; value: DataValue; lastUpdated: number }>();
  for (let i = 0; i < rungCount; i += 3) {
    const { input, output } = rungPoints(program, i);
    inputs.set(input, { address: input, value: true });
    outputs.set(output, { address: output, value: true, lastUpdated: 0 });
  }
  state = { ...engineState({ running: true }), inputs, outputs };
  render(null, root);
  draw(request.mode);

  const dom: number[] = [];
  const styled: number[] = [];
  for (let u = 0; u < request.updates; u++) {
    let running = state.running;
    if (request.change === 'two-rungs') {
      const a = rungPoints(program, (u * 37) % rungCount).input;
      const b = rungPoints(program, (u * 37 + Math.floor(rungCount / 2) + 1) % rungCount).output;
      inputs.set(a, { address: a, value: !inputs.get(a)?.value });
      outputs.set(b, { address: b, value: !outputs.get(b)?.value, lastUpdated: u });
    } else if (request.change === 'run-flag') {
      running = !running;
    }
    const next: EngineState = { ...state, running, cycle: state.cycle + 1 };

    const start = performance.now();
    state = next;
    if (request.mode === 'remount') render(null, root);
    draw(request.mode);
    const drawn = performance.now();
    void root.getBoundingClientRect().height;
    const laidOut = performance.now();
    dom.push(drawn - start);
    styled.push(laidOut - start);
  }
  // Leave the page as the other tests expect it: the shipped canvas.
  render(null, root);
  draw('canvas');
  return { dom, styled };
}

const harness: CanvasHarness = {
  load(name) {
    program = programFor(name);
    draw();
  },
  scrollTo(drawingY) {
    const area = root.querySelector('.canvas-container')!;
    const toScreen = area.querySelector('svg')!.getScreenCTM()!;
    area.scrollTop += new DOMPoint(0, drawingY).matrixTransform(toScreen).y - area.getBoundingClientRect().top;
  },
  setPanel(open) {
    panelOpen = open;
    draw();
  },
  setMode(mode) {
    shownMode = mode;
    draw();
  },
  show(given) {
    state = engineState(given);
    draw();
  },
  clicks,
  benchmark,
};
window.canvasHarness = harness;
draw();
