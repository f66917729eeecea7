import type { ComponentChildren } from 'preact';
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { ProgramRejected, type CoreEngine } from '../core/core';
import { useEngineBinding, type EngineBinding } from '../core/engine_binding';
import type { LadderElement } from '../core/records';
import { LadderCanvas } from '../diagram/ladder_canvas';
import { NoProgramView } from './no_program_view';
import { followSelection, toolTargetRung, type Selection } from './selection';
import { useSimulationControls } from './simulation_controls';

/** What the properties panel receives while an instruction is selected. */
export interface ConfigPanelSlotProps {
  readonly element: LadderElement;
  readonly onUpdate: (element: LadderElement) => void;
  readonly onDelete: () => void;
  readonly onClose: () => void;
}

/**
 * The views that the frame composes, each mounted at its place: the program manager first in
 * the header's controls, the instruction toolbar left of the canvas, the properties panel in the
 * side panel while there is a selection. A place left empty shows nothing.
 */
export interface AppShellSlots {
  readonly programManager?: (binding: EngineBinding) => ComponentChildren;
  readonly toolbar?: (onToolClick: (toolId: string) => void) => ComponentChildren;
  readonly configPanel?: (props: ConfigPanelSlotProps) => ComponentChildren;
}

export interface AppShellProps extends AppShellSlots {
  readonly engine: CoreEngine;
  /** The clock in milliseconds since the Unix epoch, read once per command. */
  readonly now?: () => number;
}

/**
 * The root view: header, main area and footer around the canvas; it holds the selection and
 * turns every action of the views it composes into an editing command.
 */
export function AppShell({ engine, now = Date.now, programManager, toolbar, configPanel }: AppShellProps) {
  const binding = useEngineBinding(engine);
  const { program, state } = binding;
  const [selection, setSelection] = useState<Selection | undefined>(undefined);
  const commands = engine.commands;

  // After a structural change the selection follows its instruction, or goes when it is gone.
  useEffect(() => {
    setSelection((current) => (current !== undefined && program !== undefined ? followSelection(current, program) : current));
  }, [program]);

  // Right after the first display, once in the life of the frame; before the browser paints it,
  // so that the first frame on screen already shows the loaded program.
  const checkedStartUp = useRef(false);
  useLayoutEffect(() => {
    if (checkedStartUp.current) return;
    checkedStartUp.current = true;
    if (engine.getProgram() === undefined) commands.loadDemoProgram();
  }, [engine, commands]);

  // The views get stable callbacks that read the latest selection.
  const latestSelection = useRef(selection);
  latestSelection.current = selection;
  const simulation = useSimulationControls(engine, binding, latestSelection);

  const addRung = () => commands.addRung(now());
  const start = () => {
    if (engine.getProgram() === undefined) commands.loadUntitledProgram(now());
    binding.start();
  };
  const addElement = useCallback((toolId: string, rungIdx: number) => void commands.addElement(toolId, rungIdx, now()), [commands, now]);
  const onToolClick = useCallback((toolId: string) => addElement(toolId, toolTargetRung(latestSelection.current)), [addElement]);
  const onMoveElement = useCallback(
    (fromRungIdx: number, fromElIdx: number, toRungIdx: number, toIdx: number) =>
      void commands.moveElement(fromRungIdx, fromElIdx, toRungIdx, toIdx),
    [commands],
  );
  const onElementClick = useCallback(
    (rungIdx: number, elIdx: number, element: LadderElement) => setSelection({ rungIdx, elIdx, element }),
    [],
  );
  const onUpdate = useCallback(
    (element: LadderElement) => {
      const current = latestSelection.current;
      if (current === undefined || engine.getProgram() === undefined) return;
      let placed: LadderElement | undefined;
      try {
        placed = commands.updateElement(current, element);
      } catch (error) {
        if (!(error instanceof ProgramRejected)) throw error;
        console.error('The instruction was not changed:', error);
        return;
      }
      // Nothing placed: the shown instruction is no longer in the program, so the panel goes.
      const next = placed === undefined ? undefined : { ...current, element: placed };
      latestSelection.current = next;
      setSelection(next);
    },
    [engine, commands],
  );
  const onDelete = useCallback(() => {
    const current = latestSelection.current;
    if (current === undefined || engine.getProgram() === undefined) return;
    commands.deleteElement(current);
    latestSelection.current = undefined;
    setSelection(undefined);
  }, [engine, commands]);
  const onClose = useCallback(() => setSelection(undefined), []);

  return (
    <div class="app-container">
      <header class="header">
        <h1>Rungwerk</h1>
        <div class="header-controls">
          {simulation.buttons}
          {programManager?.(binding)}
          <button class="btn" onClick={addRung}>
            + Add Rung
          </button>
          {state.running ? (
            <button class="btn btn-danger" onClick={binding.stop}>
              ■ Stop
            </button>
          ) : (
            <button class="btn btn-success" onClick={start}>
              ▶ Start
            </button>
          )}
        </div>
      </header>
      <div class="main">
        {toolbar?.(onToolClick)}
        <div class="canvas-container">
          {program !== undefined ? (
            <LadderCanvas
              program={program}
              engineState={simulation.canvasState}
              onElementClick={onElementClick}
              onElementDoubleClick={simulation.onElementDoubleClick}
              onDropElement={addElement}
              onMoveElement={onMoveElement}
            />
          ) : (
            <NoProgramView />
          )}
        </div>
        <div class="config-panel" style={{ display: selection !== undefined ? 'flex' : 'none' }}>
          {selection !== undefined && configPanel?.({ element: selection.element, onUpdate, onDelete, onClose })}
        </div>
      </div>
      {simulation.drawer}
      <footer class="footer">
        <span class={state.running ? 'status running' : 'status'}>Status: {simulation.status}</span>
        <span class="cycle">Cycle: {state.cycle}</span>
      </footer>
    </div>
  );
}
