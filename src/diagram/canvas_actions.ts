import type { LadderElement } from '../core_facade/records';

/**
 * What the drawing reports, by rung and top-level element index. The canvas hands its rungs one
 * stable object of this shape, so that a parent passing fresh callbacks on every render does not
 * force every rung to redraw.
 */
export interface CanvasActions {
  /** A symbol was clicked; inside a branch path, elIdx is the enclosing top-level branch. */
  readonly elementClick: (rungIdx: number, elIdx: number, element: LadderElement) => void;
  /**
   * Drag and drop on the diagram. Symbols and drop targets attach these only when present, so
   * the drawing works without them.
   */
  readonly symbolDragStart?: (rungIdx: number, elIdx: number, event: DragEvent) => void;
  readonly rungDragOver?: (rungIdx: number, event: DragEvent) => void;
  readonly rungDrop?: (rungIdx: number, event: DragEvent) => void;
  /** A press on a rung's number badge: a click selects the rung, a drag moves it. */
  readonly rungBadgePress?: (rungIdx: number, event: PointerEvent) => void;
}
