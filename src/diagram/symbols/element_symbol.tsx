import type { VNode } from 'preact';
import type { LadderElement } from '../../core_facade/records';
import { CoilSymbol } from './coil_symbol';
import { CompactBranchSymbol } from './compact_branch_symbol';
import { ContactSymbol } from './contact_symbol';
import { CounterSymbol } from './counter_symbol';
import {
  isBranch,
  isCoil,
  isCompare,
  isContact,
  isCounter,
  isGate,
  isMath,
  isMove,
  isNoOp,
  isOneShot,
  isScale,
  isTimer,
} from '../element_kind';
import { CompareSymbol, GateSymbol, MathSymbol, MoveSymbol, ScaleSymbol } from './function_box_symbols';
import { NoOpSymbol } from './noop_symbol';
import { OneShotSymbol } from './oneshot_symbol';
import type { SymbolBox } from './symbol_box';
import { DraggableGroup, Plate, PlainGroup } from './symbol_plate';
import { symbolState } from './symbol_state';
import { TimerSymbol } from './timer_symbol';
import { InputMarker } from './input_marker';
import { SymbolNameLabel } from './symbol_name_label';
import type { InstructionLabel } from '../access/instruction_label';

export interface ElementSymbolProps {
  readonly element: LadderElement;
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly height: number;
  readonly isActive: boolean;
  readonly isEnergized: boolean;
  readonly isRunning: boolean;
  /** A contact whose input the user set true carries a marker. */
  readonly isInputSet?: boolean;
  /** The name of the address's symbol, drawn above the symbol. */
  readonly symbolName?: string | undefined;
  readonly onClick?: (() => void) | undefined;
  readonly onDragStart?: ((event: DragEvent) => void) | undefined;
  /** The group's element id and spoken name. */
  readonly label?: InstructionLabel | undefined;
}

/** The graphic of one kind, drawn over its plate; nothing for a kind this version does not know. */
function kindGraphic(element: LadderElement, box: SymbolBox): VNode | undefined {
  if (isContact(element)) return <ContactSymbol element={element} box={box} />;
  if (isCoil(element)) return <CoilSymbol element={element} box={box} />;
  if (isTimer(element)) return <TimerSymbol element={element} box={box} />;
  if (isCounter(element)) return <CounterSymbol element={element} box={box} />;
  if (isGate(element)) return <GateSymbol element={element} box={box} />;
  if (isMath(element)) return <MathSymbol element={element} box={box} />;
  if (isMove(element)) return <MoveSymbol element={element} box={box} />;
  if (isScale(element)) return <ScaleSymbol element={element} box={box} />;
  if (isCompare(element)) return <CompareSymbol element={element} box={box} />;
  if (isOneShot(element)) return <OneShotSymbol element={element} box={box} />;
  if (isNoOp(element)) return <NoOpSymbol element={element} box={box} />;
  return undefined;
}

/** One instruction: its plate, graphic and labels, coloured by its power-flow flags. */
export function ElementSymbol(props: ElementSymbolProps) {
  const { element, x, y, width, height } = props;
  const state = symbolState(props);
  const box: SymbolBox = { x, y, width, height, cx: x + width / 2, cy: y + height / 2, state };
  if (isBranch(element)) {
    return (
      <PlainGroup active={state.plateActive} onClick={props.onClick} label={props.label}>
        <CompactBranchSymbol element={element} box={box} />
      </PlainGroup>
    );
  }
  const graphic = kindGraphic(element, box);
  if (graphic === undefined) return null;
  return (
    <DraggableGroup
      active={state.plateActive}
      onClick={props.onClick}
      onDragStart={props.onDragStart}
      label={props.label}
    >
      <Plate box={box} />
      {graphic}
      {props.isInputSet === true && <InputMarker box={box} />}
      {props.symbolName !== undefined && <SymbolNameLabel box={box} element={element} name={props.symbolName} />}
    </DraggableGroup>
  );
}
