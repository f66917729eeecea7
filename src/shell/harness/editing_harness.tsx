import { render } from 'preact';
import type { LadderElement, LadderProgram } from '../../core_facade/records';
import { LadderCanvas } from '../../diagram/ladder_canvas';
import { branchDemo } from '../../testing/branch_demo';
import { stoppedState } from '../../testing/engine_states';
import '../../theme/theme.css';
import { ConfigPanel } from '../config_panel';
import { InstructionToolbar } from '../instruction_toolbar';

// The toolbar, the canvas and the panel laid out as in the application frame, with every report
// recorded instead of turned into a command. The panel's updates come back as its element, as
// the frame does, so that a second change builds on the first.

export type HarnessReport =
  | readonly ['tool', string]
  | readonly ['drop', string, number]
  | readonly ['move', number, number, number, number]
  | readonly ['click', number, number, LadderElement]
  | readonly ['update', LadderElement]
  | readonly ['delete']
  | readonly ['close'];

export interface EditingHarness {
  load(program: LadderProgram): void;
  reports(): readonly HarnessReport[];
  clear(): void;
}

declare global {
  interface Window {
    editingHarness: EditingHarness;
  }
}

const root = document.getElementById('root')!;
let program: LadderProgram = branchDemo;
let selected: LadderElement | undefined;
let reports: HarnessReport[] = [];

function report(entry: HarnessReport): void {
  reports.push(entry);
  draw();
}

function draw(): void {
  render(
    <div class="app-container">
      <div class="main">
        <InstructionToolbar onToolClick={(toolId) => report(['tool', toolId])} />
        <div class="canvas-container">
          <LadderCanvas
            program={program}
            engineState={stoppedState}
            onElementClick={(rungIdx, elIdx, element) => {
              selected = element;
              report(['click', rungIdx, elIdx, element]);
            }}
            onDropElement={(toolId, rungIdx) => report(['drop', toolId, rungIdx])}
            onMoveElement={(fromRung, fromEl, toRung, toIdx) => report(['move', fromRung, fromEl, toRung, toIdx])}
          />
        </div>
        <div class="config-panel" style={{ display: selected === undefined ? 'none' : 'flex' }}>
          {selected !== undefined && (
            <ConfigPanel
              element={selected}
              onUpdate={(element) => {
                selected = element;
                report(['update', element]);
              }}
              onDelete={() => report(['delete'])}
              onClose={() => {
                selected = undefined;
                report(['close']);
              }}
            />
          )}
        </div>
      </div>
    </div>,
    root,
  );
}

window.editingHarness = {
  load(next) {
    program = next;
    selected = undefined;
    draw();
  },
  reports: () => reports,
  clear() {
    reports = [];
  },
};
draw();
