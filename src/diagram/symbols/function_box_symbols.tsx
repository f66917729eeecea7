import type { CompareElement, GateElement, MathElement, MoveElement, ScaleElement } from '../../core_facade/records';
import { monoFont } from '../layout/drawing_geometry';
import type { SymbolBox } from './symbol_box';
import { LabelBelow } from './symbol_plate';
import { compareMnemonic, compareText, mathMnemonic, moveText } from './symbol_texts';

// Gate, math, move, scale and compare share one framed box: a bold mnemonic, and for the data
// instructions a small operand line beneath it.

function FunctionFrame({ box }: { readonly box: SymbolBox }) {
  const { x, y, width, height, state } = box;
  return (
    <rect x={x + 2} y={y} width={width - 4} height={height} fill="none" stroke={state.main} stroke-width={1.5} rx={2} />
  );
}

function Mnemonic({ box, text }: { readonly box: SymbolBox; readonly text: string }) {
  return (
    <text x={box.cx} y={box.cy - 1} text-anchor="middle" font-size={10} font-weight={800} fill={box.state.main}>
      {text}
    </text>
  );
}

function OperandLine({ box, text }: { readonly box: SymbolBox; readonly text: string }) {
  return (
    <text
      x={box.cx}
      y={box.cy + 11}
      text-anchor="middle"
      font-size={7.5}
      fill={box.state.secondary}
      font-family={monoFont}
    >
      {text}
    </text>
  );
}

export function GateSymbol({ element, box }: { readonly element: GateElement; readonly box: SymbolBox }) {
  return (
    <>
      <FunctionFrame box={box} />
      <text x={box.cx} y={box.cy + 4} text-anchor="middle" font-size={9} font-weight={800} fill={box.state.main}>
        {element.gateType}
      </text>
      <LabelBelow box={box} text={element.outputAddress} />
    </>
  );
}

export function MathSymbol({ element, box }: { readonly element: MathElement; readonly box: SymbolBox }) {
  return (
    <>
      <FunctionFrame box={box} />
      <Mnemonic box={box} text={mathMnemonic(element)} />
      <OperandLine box={box} text={element.outputAddress} />
    </>
  );
}

export function MoveSymbol({ element, box }: { readonly element: MoveElement; readonly box: SymbolBox }) {
  return (
    <>
      <FunctionFrame box={box} />
      <Mnemonic box={box} text="MOV" />
      <OperandLine box={box} text={moveText(element)} />
    </>
  );
}

export function ScaleSymbol({ element, box }: { readonly element: ScaleElement; readonly box: SymbolBox }) {
  return (
    <>
      <FunctionFrame box={box} />
      <Mnemonic box={box} text="SCL" />
      <OperandLine box={box} text={element.inputAddress} />
    </>
  );
}

export function CompareSymbol({ element, box }: { readonly element: CompareElement; readonly box: SymbolBox }) {
  return (
    <>
      <FunctionFrame box={box} />
      <Mnemonic box={box} text={compareMnemonic(element)} />
      <OperandLine box={box} text={compareText(element)} />
    </>
  );
}
