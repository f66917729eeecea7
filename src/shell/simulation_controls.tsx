import type { ComponentChildren } from 'preact';
import { useMemo, useState } from 'preact/hooks';
import type { CoreEngine } from '../core_facade/core';
import type { EngineBinding } from '../core_facade/engine_binding';
import type { EngineState } from '../core_facade/engine_state';
import type { LadderElement } from '../core_facade/records';
import { isContact } from '../diagram/element_kind';
import { DataDrawer } from './data_drawer/data_drawer';
import { shortcutText, useEditKeys } from './edit_keys';
import type { Selection } from './selection';
import { useTracePanel } from './trace/trace_panel';
import { elementSignals } from './trace/trace_signals';

/** What the frame shows and wires for driving the simulation by hand. */
export interface SimulationControls {
  /** "Step" and "Data", for the header ahead of the other controls. */
  readonly buttons: ComponentChildren;
  /** The drawer under the main area while it is open; nothing while closed. */
  readonly drawer: ComponentChildren;
  /** The state the diagram draws: after a step it shows that scan's power flow, as while running. */
  readonly canvasState: EngineState;
  readonly onElementDoubleClick: (rungIdx: number, elIdx: number, element: LadderElement) => void;
  /** The footer's status word. */
  readonly status: 'Running' | 'Paused' | 'Stopped';
  /** Adds an instruction's signals to the trace; offered only while the trace is shown and the instruction has signals. */
  readonly addToTrace: (element: LadderElement) => (() => void) | undefined;
  /** Opens the "Add to trace" menu of an address (a row of the symbol table) at a point of the window. */
  readonly openTraceMenu: (address: string, x: number, y: number) => void;
}

/**
 * Flipping inputs on the diagram and by key, single scans, and the data drawer. All of it is
 * opt-in: with the drawer closed and no input set, the frame shows what it showed without it.
 */
export function useSimulationControls(
  engine: CoreEngine,
  binding: EngineBinding,
  selection: { readonly current: Selection | undefined },
  /** Says in the footer why a toggle changed nothing; undefined clears it. */
  setNotice: (notice: string | undefined) => void = () => undefined,
): SimulationControls {
  const [drawerOpen, setDrawerOpen] = useState(false);
  const { state, program } = binding;
  const simulation = engine.simulation;
  const paused = !state.running && simulation.isPaused();

  const toggleContact = (element: LadderElement) => {
    if (isContact(element) && typeof element.address === 'string')
      setNotice(simulation.toggleContactInput(element.address));
  };
  const step = () => {
    if (!engine.getState().running) simulation.step();
  };
  // Space would scroll the canvas and F10 open the browser's menu: both lose their default.
  useEditKeys((action) => {
    if (action === 'step') return step();
    if (action !== 'toggleSelected') return false;
    const selected = selection.current;
    // With nothing selected, Space keeps its default: it scrolls the canvas.
    if (selected === undefined) return false;
    toggleContact(selected.element);
  });

  const trace = useTracePanel(engine, program, state);
  useEditKeys((action) => {
    if (action !== 'addToTrace') return false;
    const selected = selection.current;
    if (selected !== undefined) trace.addElement(selected.element);
  });

  const canvasState = useMemo(() => (paused ? { ...state, running: true } : state), [paused, state]);

  return {
    buttons: (
      <span class="simulation-controls">
        <button
          class="btn"
          title={`Step (${shortcutText.step})`}
          disabled={state.running || program === undefined}
          onClick={step}
        >
          Step
        </button>
        <button class="btn" aria-pressed={drawerOpen} onClick={() => setDrawerOpen((open) => !open)}>
          Data
        </button>
      </span>
    ),
    drawer: (
      <>
        {trace.view}
        {drawerOpen && program !== undefined ? (
          <DataDrawer
            program={program}
            state={state}
            simulation={simulation}
            setScanSettings={(settings) => engine.commands.setScanSettings(settings)}
            onClose={() => setDrawerOpen(false)}
            onRowMenu={trace.openRowMenu}
          />
        ) : null}
        {trace.menu}
      </>
    ),
    canvasState,
    onElementDoubleClick: (_rungIdx, _elIdx, element) => toggleContact(element),
    status: state.running ? 'Running' : paused ? 'Paused' : 'Stopped',
    addToTrace: (element) =>
      trace.shown && elementSignals(element, state).length > 0 ? () => trace.addElement(element) : undefined,
    openTraceMenu: trace.openAddressMenu,
  };
}
