import type { ComponentChildren } from 'preact';
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { CoreEngine } from '../../core_facade/core';
import type { EngineState } from '../../core_facade/engine_state';
import type { LadderElement, LadderProgram } from '../../core_facade/records';
import type { TraceSignal } from '../../core_facade/trace';
import type { DrawerRow } from '../data_drawer/drawer_rows';
import { outcomeText } from '../program_tests/program_tests_rules';
import { addressSignals, elementSignals, rowSignals, symbolNames } from './trace_signals';
import { TraceView } from './trace_view';

/** What the frame wires for the trace. */
export interface TracePanel {
  /** The trace view while a signal is chosen; nothing otherwise. */
  readonly view: ComponentChildren;
  /** The "Add to trace" menu while it is open. */
  readonly menu: ComponentChildren;
  /** Opens the menu for a row of the data drawer at a point of the window. */
  readonly openRowMenu: (row: DrawerRow, x: number, y: number) => void;
  /** Opens the menu for an address (a row of the symbol table) at a point of the window. */
  readonly openAddressMenu: (address: string, x: number, y: number) => void;
  /** Adds the signals of an instruction (the key on the selected instruction). */
  readonly addElement: (element: LadderElement) => void;
  /** Whether the trace is shown: a signal is chosen. */
  readonly shown: boolean;
}

/** The trace's part of the frame. Until a signal is added it draws nothing and reads nothing per scan. */
export function useTracePanel(engine: CoreEngine, program: LadderProgram | undefined, state: EngineState): TracePanel {
  const trace = engine.trace;
  const [, setChanges] = useState(0);
  useEffect(() => trace.subscribe(() => setChanges((n) => n + 1)), [trace]);
  const [menu, setMenu] = useState<{ signals: readonly TraceSignal[]; x: number; y: number } | undefined>(undefined);
  const [notice, setNotice] = useState<string | undefined>(undefined);
  const shown = trace.hasSignals();
  const run = trace.shownRun();
  // A test's run belongs to the program it ran on: an edit or a load goes back to the live trace.
  useEffect(() => trace.showRun(undefined), [trace, program]);
  // By the symbols list, which an edit of an instruction keeps: tens of thousands of names are not
  // gathered again at every edit.
  const symbols = program?.symbols;
  const names = useMemo(() => symbolNames({ symbols }), [symbols]);

  const add = (signals: readonly TraceSignal[]) => {
    for (const signal of signals) {
      if (trace.add(signal) === 'full') {
        setNotice(`The trace holds at most ${trace.info().maxSignals} signals.`);
        return;
      }
    }
    setNotice(undefined);
  };

  const nameOf = (signal: TraceSignal) => names.get(signal.key);
  const openMenu = (signals: readonly TraceSignal[], x: number, y: number) => {
    if (signals.length > 0) setMenu({ signals, x, y });
  };

  return {
    view:
      run !== undefined && program !== undefined ? (
        <TraceView
          key="run"
          trace={run.trace}
          program={program}
          cycle={state.cycle}
          nameOf={nameOf}
          run={{
            title: `${run.name}: ${outcomeText(run.outcome)}`,
            scan: run.outcome.mismatch?.scan ?? run.outcome.scans,
            onClose: () => trace.showRun(undefined),
          }}
        />
      ) : shown && program !== undefined ? (
        <>
          <TraceView key="live" trace={trace} program={program} cycle={state.cycle} nameOf={nameOf} />
          {notice !== undefined && (
            <span class="trace-notice" role="alert">
              {notice}
            </span>
          )}
        </>
      ) : null,
    menu:
      menu === undefined ? null : (
        <AddToTraceMenu x={menu.x} y={menu.y} onAdd={() => add(menu.signals)} onClose={() => setMenu(undefined)} />
      ),
    openRowMenu: (row, x, y) => openMenu(rowSignals(row), x, y),
    openAddressMenu: (address, x, y) => openMenu(addressSignals(address, state), x, y),
    addElement: (element) => add(elementSignals(element, state)),
    shown,
  };
}

/** The one-entry menu of a data drawer row. */
function AddToTraceMenu({
  x,
  y,
  onAdd,
  onClose,
}: {
  readonly x: number;
  readonly y: number;
  readonly onAdd: () => void;
  readonly onClose: () => void;
}) {
  const menu = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState({ left: x, top: y });
  useLayoutEffect(() => {
    const box = menu.current?.getBoundingClientRect();
    if (box === undefined) return;
    setPlace({
      left: Math.max(0, Math.min(x, window.innerWidth - box.width)),
      top: Math.max(0, Math.min(y, window.innerHeight - box.height)),
    });
  }, [x, y]);
  useEffect(() => {
    const onPress = (event: MouseEvent) => {
      if (!(event.target instanceof Node) || !menu.current?.contains(event.target)) onClose();
    };
    window.addEventListener('mousedown', onPress, true);
    return () => window.removeEventListener('mousedown', onPress, true);
  }, [onClose]);
  return (
    <div ref={menu} class="trace-menu" role="menu" style={{ left: `${place.left}px`, top: `${place.top}px` }}>
      <button
        class="btn btn-sm"
        role="menuitem"
        onClick={() => {
          onAdd();
          onClose();
        }}
      >
        Add to trace
      </button>
    </div>
  );
}
