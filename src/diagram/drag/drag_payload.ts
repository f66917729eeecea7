import type { Rung } from '../../core_facade/records';
import { rungSeries } from '../element_kind';

/**
 * What a drag begun on an instruction symbol carries: where the dragged instruction stands. Inside
 * a branch path it names the enclosing top-level branch, which moves with all of its contents.
 */
export interface DragPayload {
  readonly fromRungIdx: number;
  readonly fromElIdx: number;
}

/**
 * The plain text of every diagram drag. It keeps such a drag from ever being taken for a tool
 * drop, since a drop passes any other plain text on as a tool id.
 */
export const elementDragText = 'element';

/** The payload as JSON text, members in this order and without white space. */
export function dragPayloadText(payload: DragPayload): string {
  return JSON.stringify({ fromRungIdx: payload.fromRungIdx, fromElIdx: payload.fromElIdx });
}

/** An object whose two members are numbers; other members do not matter. */
function isDragPayload(value: unknown): value is DragPayload {
  if (typeof value !== 'object' || value === null) return false;
  const record = value as { readonly fromRungIdx?: unknown; readonly fromElIdx?: unknown };
  return typeof record.fromRungIdx === 'number' && typeof record.fromElIdx === 'number';
}

/**
 * Whether the payload names an instruction of the program as drawn. A drag begun on the diagram
 * always does; made-up data (another window can send any JSON) may not, and an index that is
 * negative, fractional or huge must not reach the move, whose integer conversion would wrap it
 * onto some other instruction.
 */
export function namesDrawnInstruction(payload: DragPayload, rungs: readonly Rung[]): boolean {
  const { fromRungIdx, fromElIdx } = payload;
  if (!Number.isInteger(fromRungIdx) || !Number.isInteger(fromElIdx) || fromRungIdx < 0 || fromElIdx < 0) return false;
  const rung = rungs[fromRungIdx];
  return rung !== undefined && fromElIdx < rungSeries(rung).length;
}

/** The data of a drop as read from the drag data store; an absent type reads as "". */
export interface DropData {
  readonly plainText: string;
  readonly jsonText: string;
}

/** What a drop on a rung asks for. */
export type DropRequest =
  | { readonly kind: 'move'; readonly payload: DragPayload }
  | { readonly kind: 'tool'; readonly toolId: string }
  | { readonly kind: 'none' };

export interface DropReading {
  readonly request: DropRequest;
  /** Set when the JSON data did not parse; the drop then falls back to the plain text. */
  readonly parseError?: unknown;
}

/**
 * Decides what a drop does. A readable payload wins; JSON that does not parse is reported and,
 * like JSON that is not a payload, leaves the plain text to decide. Plain text other than the
 * diagram's own word is passed on unchecked: text dragged in from elsewhere arrives as a tool id.
 */
export function readDrop({ plainText, jsonText }: DropData): DropReading {
  let parseError: unknown;
  if (jsonText !== '' && jsonText !== elementDragText) {
    try {
      const parsed: unknown = JSON.parse(jsonText);
      if (isDragPayload(parsed)) {
        return { request: { kind: 'move', payload: { fromRungIdx: parsed.fromRungIdx, fromElIdx: parsed.fromElIdx } } };
      }
    } catch (error) {
      parseError = error;
    }
  }
  const request: DropRequest =
    plainText !== '' && plainText !== elementDragText ? { kind: 'tool', toolId: plainText } : { kind: 'none' };
  return parseError === undefined ? { request } : { request, parseError };
}
