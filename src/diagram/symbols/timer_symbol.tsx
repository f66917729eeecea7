import type { TimerElement } from '../../core_facade/records';
import { BlockFrame, DoneDot } from './block_frame';
import { monoFont } from '../layout/drawing_geometry';
import type { SymbolBox } from './symbol_box';
import { secondsText, timerDone } from './symbol_texts';

export function TimerSymbol({ element, box }: { readonly element: TimerElement; readonly box: SymbolBox }) {
  const { cx, y, state } = box;
  return (
    <>
      <BlockFrame box={box} />
      <text x={cx} y={y + 11} text-anchor="middle" font-size={10} font-weight={800} fill={state.main}>
        {element.timerType}
      </text>
      <text x={cx} y={y + 26} text-anchor="middle" font-size={8} fill={state.secondary} font-family={monoFont}>
        {element.instanceId}
      </text>
      <text x={cx} y={y + 37} text-anchor="middle" font-size={8} fill={state.secondary} font-family={monoFont}>
        {`PRE: ${secondsText(element.preset)}`}
      </text>
      <text
        x={cx}
        y={y + 48}
        text-anchor="middle"
        font-size={8}
        font-weight={400}
        fill={state.secondary}
        font-family={monoFont}
      >
        {`ACC: ${secondsText(element.accumulated)}`}
      </text>
      {timerDone(element) && <DoneDot box={box} />}
    </>
  );
}
