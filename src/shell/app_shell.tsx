import type { ComponentChildren } from 'preact';
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import { ProgramRejected, type CoreEngine } from '../core_facade/core';
import { useEngineBinding, type EngineBinding } from '../core_facade/engine_binding';
import type { LadderElement, LadderProgram } from '../core_facade/records';
import { LadderCanvas } from '../diagram/ladder_canvas';
import { usePastedText, writeClipboardText } from './clipboard_transfer';
import { useEditKeys, type EditKeyAction } from './edit_keys';
import { HistoryButtons } from './history_buttons';
import { NoProgramView } from './no_program_view';
import { RungMenu } from './rung_menu';
import { followRungSelection, type RungSelection } from './rung_selection';
import {
  followSelection,
  selectionAfterHistoryStep,
  selectionAtSamePlace,
  toolTargetRung,
  type Selection,
} from './selection';
import { useSimulationControls } from './simulation_controls';
import { modifiedMarker, useUnloadGuard } from './unsaved_changes';
import { AddressEntryContext, AddressSuggestionList, addressEntryFor } from './annotations/address_entry';
import { instructionSymbolFields } from './annotations/instruction_symbol';
import { RungPanel } from './annotations/rung_panel';
import { FindBar, useFindShortcut } from './find/find_bar';
import { useSearchPreparation } from './find/search_preparation';
import type { FindMatch } from './find/find_matches';
import { scrollRungIntoView } from './find/scroll_to_rung';
import { SymbolTableIndex } from './symbol_table/symbol_table_index';
import { SymbolTableView } from './symbol_table/symbol_table_view';
import { useDiagramKeyboard } from './keyboard/diagram_keyboard';
import { useFocusRegions } from './keyboard/focus_regions';
import { applyInstructionMove } from './keyboard/instruction_moves';
import { diagramStep, type DiagramTarget } from './keyboard/diagram_navigation';
import { LiveAnnouncer } from './announcer/live_announcer';

/** What the properties panel receives while an instruction is selected. */
export interface ConfigPanelSlotProps {
  readonly element: LadderElement;
  readonly onUpdate: (element: LadderElement) => void;
  readonly onDelete: () => void;
  readonly onClose: () => void;
  readonly symbolFields?: ComponentChildren;
  readonly onAddToTrace?: () => void;
}

/**
 * The views that the frame composes, each mounted at its place: the program manager first in
 * the header's controls, the instruction toolbar left of the canvas, the properties panel in the
 * side panel while there is a selection. A place left empty shows nothing.
 */
export interface AppShellSlots {
  /** `selectedRung`: the rung whose badge or instruction is selected, if any. */
  readonly programManager?: (binding: EngineBinding, selectedRung?: number) => ComponentChildren;
  readonly toolbar?: (onToolClick: (toolId: string) => void) => ComponentChildren;
  readonly configPanel?: (props: ConfigPanelSlotProps) => ComponentChildren;
  /** The program's tests, first in the header's controls. */
  readonly programTests?: (binding: EngineBinding) => ComponentChildren;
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
export function AppShell({
  engine,
  now = Date.now,
  programManager,
  toolbar,
  configPanel,
  programTests,
}: AppShellProps) {
  const binding = useEngineBinding(engine);
  const { program, state } = binding;
  const unsavedName = binding.modified && program !== undefined ? program.name : undefined;
  useUnloadGuard(unsavedName);
  const [selection, setSelection] = useState<Selection | undefined>(undefined);
  const [rungSelection, setRungSelection] = useState<RungSelection | undefined>(undefined);
  const [rungMenu, setRungMenu] = useState<{ readonly x: number; readonly y: number } | undefined>(undefined);
  // Why the last paste or toggle changed nothing; shown until the next edit key or edit.
  const [notice, setNotice] = useState<string | undefined>(undefined);
  const commands = engine.commands;
  const [symbolsOpen, setSymbolsOpen] = useState(false);
  const [symbolTableIndex] = useState(() => new SymbolTableIndex());
  const [findOpen, setFindOpen] = useState(false);
  useFindShortcut(() => setFindOpen(true));
  useSearchPreparation(program);

  // After a structural change the selection follows its instruction, or goes when it is gone.
  // Before the next event: the render after a change comes in a microtask, its layout effects
  // with it, while a plain effect would wait for the next frame. Until then a key would act on
  // the old place, and a follow-up against an older program would drop a newer selection.
  useLayoutEffect(() => {
    setSelection((current) =>
      current !== undefined && program !== undefined ? followSelection(current, program) : current,
    );
    setRungSelection((current) =>
      current !== undefined && program !== undefined ? followRungSelection(current, program) : current,
    );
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
  const latestRung = useRef(rungSelection);
  latestRung.current = rungSelection;
  /** Sets the selection for this render and for a callback that runs before the next one. */
  const selectNow = useCallback((next: Selection | undefined) => {
    latestSelection.current = next;
    setSelection(next);
  }, []);
  const simulation = useSimulationControls(engine, binding, latestSelection, setNotice);

  const addRung = () => commands.addRung(now());
  const start = () => {
    if (engine.getProgram() === undefined) commands.loadUntitledProgram(now());
    binding.start();
  };
  const addElement = useCallback(
    (toolId: string, rungIdx: number) => void commands.addElement(toolId, rungIdx, now()),
    [commands, now],
  );
  const onToolClick = useCallback(
    (toolId: string) => addElement(toolId, toolTargetRung(latestSelection.current, latestRung.current?.rungIdx)),
    [addElement],
  );
  const onMoveElement = useCallback(
    (fromRungIdx: number, fromElIdx: number, toRungIdx: number, toIdx: number) =>
      void commands.moveElement(fromRungIdx, fromElIdx, toRungIdx, toIdx),
    [commands],
  );
  const onElementClick = useCallback((rungIdx: number, elIdx: number, element: LadderElement) => {
    setSelection({ rungIdx, elIdx, element });
    setRungSelection(undefined);
    setRungMenu(undefined);
  }, []);
  const selectRung = (rungIdx: number) => {
    const rung = engine.getProgram()?.rungs[rungIdx];
    if (rung === undefined) return;
    selectNow(undefined);
    setRungSelection({ rungIdx, rung });
  };
  /** Shows a place found in the find bar or the symbol table: selected and scrolled into view. */
  const goTo = (match: FindMatch) => {
    const current = engine.getProgram();
    if (current === undefined) return;
    if (match.element !== undefined && match.elIdx !== undefined)
      onElementClick(match.rungIdx, match.elIdx, match.element);
    else selectRung(match.rungIdx);
    scrollRungIntoView(current, match.rungIdx);
  };
  const onRungClick = (rungIdx: number, x: number, y: number) => {
    selectRung(rungIdx);
    setRungMenu({ x, y });
  };
  const onUpdate = useCallback(
    (element: LadderElement) => {
      const current = latestSelection.current;
      if (current === undefined || engine.getProgram() === undefined) return;
      let placed: LadderElement | undefined;
      try {
        placed = commands.updateElement(current, element, panelFocus.current);
      } catch (error) {
        if (!(error instanceof ProgramRejected)) throw error;
        console.error('The instruction was not changed:', error);
        return;
      }
      // Nothing placed: the shown instruction is no longer in the program, so the panel goes.
      selectNow(placed === undefined ? undefined : { ...current, element: placed });
    },
    [engine, commands, selectNow],
  );
  const onDelete = useCallback(() => {
    const current = latestSelection.current;
    if (current === undefined || engine.getProgram() === undefined) return;
    commands.deleteElement(current);
    selectNow(undefined);
  }, [engine, commands, selectNow]);
  const onClose = useCallback(() => setSelection(undefined), []);
  const closeRungMenu = useCallback(() => setRungMenu(undefined), []);

  // Each time a panel field takes the focus its changes start a new step of the history.
  const panelFocus = useRef(0);
  const panel = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const onFocusIn = (event: FocusEvent) => {
      if (event.target instanceof Node && panel.current?.contains(event.target)) panelFocus.current += 1;
    };
    document.addEventListener('focusin', onFocusIn);
    return () => document.removeEventListener('focusin', onFocusIn);
  }, []);
  const diagramTarget: DiagramTarget | undefined =
    selection !== undefined
      ? { kind: 'instruction', selection }
      : rungSelection !== undefined
        ? { kind: 'rung', rungIdx: rungSelection.rungIdx }
        : undefined;
  const selectTarget = (next: DiagramTarget) => {
    if (next.kind === 'rung') selectRung(next.rungIdx);
    else onElementClick(next.selection.rungIdx, next.selection.elIdx, next.selection.element);
  };
  const diagramKeys = useDiagramKeyboard(program, diagramTarget, selectTarget, panel);
  useFocusRegions();

  // Every step of the history is a new program value: read it per program, not per scan.
  const historyActions = useMemo(() => commands.history(), [commands, program]);
  const stepHistory = (step: () => boolean) => {
    const before = latestSelection.current;
    if (!step() || before === undefined) return;
    const after = engine.getProgram();
    selectNow(after === undefined ? undefined : selectionAfterHistoryStep(before, after));
  };
  // A rename or merge gives the instructions that use the address new records at their places:
  // the panel stays on its instruction.
  const keepSelectionAfterRename = (before: LadderProgram | undefined) => {
    const current = latestSelection.current;
    const after = engine.getProgram();
    if (current !== undefined && before !== undefined && after !== undefined)
      selectNow(selectionAtSamePlace(current, before, after));
  };
  const rungCommand = (run: (rungIdx: number) => boolean) => {
    if (rungSelection !== undefined) run(rungSelection.rungIdx);
  };
  /** The rung keys act on the selected rung, else on the rung of the selected instruction. */
  const keyRungCommand = (run: (rungIdx: number) => boolean) => {
    const rungIdx = rungSelection?.rungIdx ?? selection?.rungIdx;
    if (rungIdx !== undefined) run(rungIdx);
  };
  /** A change of the selected rung's own fields; the rung stays selected in its new version. */
  const editSelectedRung = (run: (rungIdx: number) => boolean) => {
    if (rungSelection === undefined || !run(rungSelection.rungIdx)) return;
    const rung = engine.getProgram()?.rungs[rungSelection.rungIdx];
    if (rung !== undefined) setRungSelection({ rungIdx: rungSelection.rungIdx, rung });
  };
  const moveRung = (step: number) =>
    rungCommand((rungIdx) => rungIdx + step >= 0 && commands.moveRung(rungIdx, rungIdx + step));
  const copySelected = (): boolean => {
    const text =
      selection !== undefined
        ? engine.clipboard.element(selection.element)
        : rungSelection !== undefined
          ? engine.clipboard.rung(rungSelection.rungIdx)
          : '';
    return text !== '' && writeClipboardText(text);
  };
  const deleteSelected = () => {
    if (selection !== undefined) onDelete();
    else rungCommand((rungIdx) => commands.deleteRung(rungIdx));
  };
  /** False when nothing is selected: the arrow keeps scrolling the canvas. */
  const selectNeighbour = (direction: 'left' | 'right' | 'up' | 'down'): boolean => {
    if (program === undefined || diagramTarget === undefined) return false;
    const next = diagramStep(diagramTarget, program, direction);
    if (next !== undefined) selectTarget(next);
    return true;
  };
  const onEditKey = (action: EditKeyAction): boolean | void => {
    // A toggle says itself why it changed nothing.
    if (action !== 'toggleSelected') setNotice(undefined);
    // Like any context menu, the rung menu goes at a key; the key still acts on the selected rung.
    setRungMenu(undefined);
    switch (action) {
      case 'undo':
        return stepHistory(() => commands.undo());
      case 'redo':
        return stepHistory(() => commands.redo());
      case 'escape':
        setSelection(undefined);
        return setRungSelection(undefined);
      case 'delete':
        return deleteSelected();
      case 'copy':
        return void copySelected();
      case 'cut':
        if (copySelected()) deleteSelected();
        return;
      case 'duplicateRung':
        return keyRungCommand((rungIdx) => commands.duplicateRung(rungIdx, now()));
      case 'moveRungUp':
        return keyRungCommand((rungIdx) => rungIdx > 0 && commands.moveRung(rungIdx, rungIdx - 1));
      case 'moveRungDown':
        return keyRungCommand((rungIdx) => commands.moveRung(rungIdx, rungIdx + 1));
      case 'selectLeft':
        return selectNeighbour('left');
      case 'selectRight':
        return selectNeighbour('right');
      case 'selectUp':
        return selectNeighbour('up');
      case 'selectDown':
        return selectNeighbour('down');
      case 'moveLeft':
      case 'moveRight':
      case 'branchLeft':
      case 'branchRight':
        // Without a selected instruction the key keeps its default.
        if (selection === undefined || program === undefined) return false;
        return void applyInstructionMove(engine, selection, program, action);
      case 'paste':
        // The key's default brings the paste event; the clipboard is read only without one.
        pasteKey.pressed();
        return false;
      case 'toggleSelected':
        // The simulation's key: without a selection it keeps its default and scrolls.
        return false;
      default:
        // Save and open belong to the program manager.
        return;
    }
  };
  useEditKeys(onEditKey);
  const pasteText = (text: string) => {
    const target = selection ?? (rungSelection === undefined ? undefined : { rungIdx: rungSelection.rungIdx });
    setNotice(commands.paste(text, target, now()));
  };
  const pasteKey = usePastedText(pasteText, (failure) =>
    setNotice(`The clipboard could not be read: ${String(failure)}`),
  );

  return (
    <div class="app-container">
      <header class="header">
        <h1>Rungwerk</h1>
        {unsavedName !== undefined && (
          <span class="modified-marker" title="Unsaved changes">
            {modifiedMarker + unsavedName}
          </span>
        )}
        <div class="header-controls">
          {programTests?.(binding)}
          {simulation.buttons}
          {programManager?.(binding, rungSelection?.rungIdx ?? selection?.rungIdx)}
          <HistoryButtons
            actions={historyActions}
            onUndo={() => stepHistory(() => commands.undo())}
            onRedo={() => stepHistory(() => commands.redo())}
          />
          <button class="btn" aria-pressed={symbolsOpen} onClick={() => setSymbolsOpen((open) => !open)}>
            Symbols
          </button>
          <button class="btn" onClick={addRung}>
            + Add Rung
          </button>
          {state.running ? (
            <button class="btn btn-danger" onClick={() => binding.stop()}>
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
        {findOpen && program !== undefined && (
          <FindBar program={program} onGoTo={goTo} onClose={() => setFindOpen(false)} />
        )}
        {toolbar?.(onToolClick)}
        <div class="canvas-container" role="main">
          {program !== undefined ? (
            <LadderCanvas
              program={program}
              svgAttributes={diagramKeys.svgAttributes}
              focusedId={diagramKeys.focusedId}
              engineState={simulation.canvasState}
              onElementClick={onElementClick}
              onElementDoubleClick={simulation.onElementDoubleClick}
              onDropElement={addElement}
              onMoveElement={onMoveElement}
              selectedRung={rungSelection?.rungIdx}
              onRungClick={onRungClick}
              onMoveRung={(fromIdx, toIdx) => void commands.moveRung(fromIdx, toIdx)}
            />
          ) : (
            <NoProgramView />
          )}
        </div>
        {rungMenu !== undefined && rungSelection !== undefined && (
          <RungMenu
            x={rungMenu.x}
            y={rungMenu.y}
            onInsertAbove={() => rungCommand((rungIdx) => commands.insertRung(rungIdx, now()))}
            onInsertBelow={() => rungCommand((rungIdx) => commands.insertRung(rungIdx + 1, now()))}
            onDuplicate={() => rungCommand((rungIdx) => commands.duplicateRung(rungIdx, now()))}
            onMoveUp={() => moveRung(-1)}
            onMoveDown={() => moveRung(1)}
            onDelete={() => rungCommand((rungIdx) => commands.deleteRung(rungIdx))}
            onClose={closeRungMenu}
          />
        )}
        <div
          class="config-panel"
          style={{ display: selection !== undefined || rungSelection !== undefined ? 'flex' : 'none' }}
          ref={panel}
          role="complementary"
          aria-label="Properties"
          onKeyDown={diagramKeys.onPanelKeyDown}
        >
          {selection !== undefined && (
            <AddressEntryContext.Provider value={addressEntryFor(program?.symbols)}>
              {configPanel?.({
                element: selection.element,
                onUpdate,
                onDelete,
                onClose,
                symbolFields: instructionSymbolFields(selection.element, program, engine.annotations, () =>
                  keepSelectionAfterRename(program),
                ),
                onAddToTrace: simulation.addToTrace(selection.element),
              })}
              <AddressSuggestionList program={program} />
            </AddressEntryContext.Provider>
          )}
          {selection === undefined && rungSelection !== undefined && (
            <RungPanel
              rungIdx={rungSelection.rungIdx}
              rung={rungSelection.rung}
              onComment={(comment) => editSelectedRung((r) => engine.annotations.setRungComment(r, comment))}
              onEnabled={(enabled) => editSelectedRung((r) => engine.annotations.setRungEnabled(r, enabled))}
              onClose={() => setRungSelection(undefined)}
            />
          )}
        </div>
      </div>
      {simulation.drawer}
      {symbolsOpen && program !== undefined && (
        <SymbolTableView
          program={program}
          index={symbolTableIndex}
          state={state}
          annotations={engine.annotations}
          onGoTo={goTo}
          onRenamed={() => keepSelectionAfterRename(program)}
          onClose={() => setSymbolsOpen(false)}
          onRowMenu={simulation.openTraceMenu}
        />
      )}
      <footer class="footer">
        <span class={state.running ? 'status running' : 'status'}>Status: {simulation.status}</span>
        <span class="cycle">Cycle: {state.cycle}</span>
        {notice !== undefined && (
          <span class="edit-notice" role="alert" style={{ color: 'var(--danger)' }}>
            {notice}
          </span>
        )}
      </footer>
      <LiveAnnouncer status={simulation.status} notice={notice} />
    </div>
  );
}
