import type { CounterElement } from '../../core_facade/records';
import { BlockFrame, DoneDot } from './block_frame';
import { monoFont } from '../layout/drawing_geometry';
import type { SymbolBox } from './symbol_box';
import { counterCountText, counterDone, counterPresetText } from './symbol_texts';

export function CounterSymbol({ element, box }: { readonly element: CounterElement; readonly box: SymbolBox }) {
  const { cx, y, state } = box;
  const done = counterDone(element);
  return (
    <>
      <BlockFrame box={box} />
      <text x={cx} y={y + 11} text-anchor="middle" font-size={10} font-weight={800} fill={state.main}>
        {element.counterType}
      </text>
      <text x={cx} y={y + 26} text-anchor="middle" font-size={8} fill={state.secondary} font-family={monoFont}>
        {element.instanceId}
      </text>
      <text x={cx} y={y + 37} text-anchor="middle" font-size={8} fill={state.secondary} font-family={monoFont}>
        {counterPresetText(element)}
      </text>
      <text
        x={cx}
        y={y + 48}
        text-anchor="middle"
        font-size={8}
        font-weight={done ? 700 : 400}
        fill={done ? 'var(--success)' : state.secondary}
        font-family={monoFont}
      >
        {counterCountText(element)}
      </text>
      {done && <DoneDot box={box} />}
    </>
  );
}
