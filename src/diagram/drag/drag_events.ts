import type { Rung } from '../../core_facade/records';
import { rungSeries } from '../element_kind';
import { dragPayloadText, elementDragText, namesDrawnInstruction, readDrop, type DragPayload } from './drag_payload';
import { fractionAcross, moveTargetIndex } from './drop_zones';

/** A drag begun on an instruction symbol: the payload as JSON, and the diagram's own word. */
export function startSymbolDrag(payload: DragPayload, event: DragEvent): void {
  event.dataTransfer?.setData('application/json', dragPayloadText(payload));
  event.dataTransfer?.setData('text/plain', elementDragText);
}

/** Every drag over a rung's drop target is accepted, whatever it carries. */
export function acceptRungDrag(event: DragEvent): void {
  event.preventDefault();
}

export interface RungDropTarget {
  readonly rungIdx: number;
  /** The rungs as drawn at the moment of the drop. */
  readonly rungs: readonly Rung[];
  readonly onDropElement: (toolId: string, rungIdx: number) => void;
  readonly onMoveElement: (fromRungIdx: number, fromElIdx: number, toRungIdx: number, toIdx: number) => void;
}

/** A drop on a rung's drop target: at most one of the two callbacks. */
export function handleRungDrop(target: RungDropTarget, event: DragEvent): void {
  event.preventDefault();
  const data = event.dataTransfer;
  const reading = readDrop({
    plainText: data?.getData('text/plain') ?? '',
    jsonText: data?.getData('application/json') ?? '',
  });
  if (reading.parseError !== undefined) console.error('Failed to parse element data', reading.parseError);
  const { request } = reading;
  if (request.kind === 'move') {
    // A payload that names nothing drawn moves nothing, and the plain text is not consulted.
    if (!namesDrawnInstruction(request.payload, target.rungs)) return;
    const drawn = target.rungs[target.rungIdx];
    // The dragged instruction counts when it comes from this rung.
    const len = drawn === undefined ? 0 : rungSeries(drawn).length;
    const box = (event.currentTarget as Element).getBoundingClientRect();
    const toIdx = moveTargetIndex(len, fractionAcross(event.clientX, box));
    target.onMoveElement(request.payload.fromRungIdx, request.payload.fromElIdx, target.rungIdx, toIdx);
  } else if (request.kind === 'tool') {
    target.onDropElement(request.toolId, target.rungIdx);
  }
}
