import type { JSX, RefObject } from 'preact';
import { useRef, useState } from 'preact/hooks';
import type { LadderElement, LadderProgram } from '../../core_facade/records';
import { instructionDomId, type DrawnPlace } from '../../diagram/access/instruction_label';
import { rungBadgeId } from '../../diagram/access/rung_name';
import { branchPaths, isBranch, isList } from '../../diagram/element_kind';
import { followSelection, type Selection } from '../selection';
import { diagramStep, firstTarget, type DiagramKey, type DiagramTarget } from './diagram_navigation';

/** What the frame hands the diagram and the panel so that the keyboard reaches both. */
export interface DiagramKeyboard {
  /** The drawing's one stop in the Tab order, with the selected instruction or rung as its active one. */
  readonly svgAttributes: JSX.SVGAttributes<SVGSVGElement> & { readonly 'data-keyboard-focus'?: string };
  /**
   * The element id that the focus ring surrounds: the selected instruction's group (for one
   * nested in a compact branch, that branch's), or the selected rung's badge.
   */
  readonly focusedId: string | undefined;
  /** Keys that bubble out of the panel: Escape takes the focus back to the diagram. */
  readonly onPanelKeyDown: (event: KeyboardEvent) => void;
}

type Route = NonNullable<DrawnPlace['nested']>;

/** The paths and indices that lead from `outer` down to `target`, or nothing when it is not inside. */
function routeWithin(outer: LadderElement, target: LadderElement): Route | undefined {
  if (!isBranch(outer)) return undefined;
  const paths = branchPaths(outer);
  for (let p = 0; p < paths.length; p++) {
    const path = paths[p]!;
    if (!isList(path)) continue;
    for (let i = 0; i < path.length; i++) {
      const inner = path[i]!;
      if (inner === target) return [[p, i]];
      const deeper = routeWithin(inner, target);
      if (deeper !== undefined) return [[p, i], ...deeper];
    }
  }
  return undefined;
}

/**
 * Where the selected instruction stands, in full: top-level at its index, or in a path of the
 * top-level branch, and from there as deep as it is nested (found by the record itself).
 */
export function instructionPlaceOf(program: LadderProgram, selection: Selection): DrawnPlace | undefined {
  const top = program.rungs[selection.rungIdx]?.series[selection.elIdx];
  if (top === undefined) return undefined;
  const place = { rungIdx: selection.rungIdx, elIdx: selection.elIdx };
  if (top === selection.element) return place;
  const route = routeWithin(top, selection.element);
  if (route === undefined) return place;
  const [[path, index], ...nested] = route as [readonly [number, number], ...Route];
  return nested.length === 0 ? { ...place, path, index } : { ...place, path, index, nested };
}

/**
 * Where the selected instruction is drawn: at its own place, or, when it is nested deeper than a
 * path of the top-level branch, at the compact branch symbol that holds it.
 */
export function drawnPlaceOf(program: LadderProgram, selection: Selection): DrawnPlace | undefined {
  const place = instructionPlaceOf(program, selection);
  if (place?.nested === undefined) return place;
  const { nested: _deeper, ...drawn } = place;
  return drawn;
}

/** The target in a new program: its instruction followed, or its rung while it is still there. */
function followTarget(target: DiagramTarget, program: LadderProgram): DiagramTarget | undefined {
  if (target.kind === 'rung') return target.rungIdx < program.rungs.length ? target : undefined;
  const selection = followSelection(target.selection, program);
  return selection === undefined ? undefined : { kind: 'instruction', selection };
}

/** The element ids of the target: what the screen reader reads, and what the ring surrounds. */
function targetIds(
  program: LadderProgram | undefined,
  target: DiagramTarget | undefined,
): { readonly active?: string; readonly ring?: string } {
  if (program === undefined || target === undefined) return {};
  if (target.kind === 'rung') return { active: rungBadgeId(target.rungIdx), ring: rungBadgeId(target.rungIdx) };
  const place = instructionPlaceOf(program, target.selection);
  const drawn = drawnPlaceOf(program, target.selection);
  return {
    active: place === undefined ? undefined : instructionDomId(place),
    ring: drawn === undefined ? undefined : instructionDomId(drawn),
  };
}

const arrows = new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown']);
/** Home and End act on the diagram only while it has the focus; elsewhere they keep their default. */
const rowKeys: ReadonlyMap<string, DiagramKey> = new Map([
  ['Home', 'home'],
  ['End', 'end'],
]);

export const diagramSelector = '.canvas-container svg';

/** Focuses the diagram's drawing, if it is shown. */
export function focusDiagram(): void {
  document.querySelector<SVGSVGElement>(diagramSelector)?.focus();
}

/**
 * The keyboard on the diagram: Tab reaches the drawing as one stop, and what the keyboard stands
 * on is the selection: an instruction, or a rung itself. Arriving by keyboard with nothing
 * selected selects what was selected last (if it is still there), else the first instruction, else
 * the first rung; so do the arrows, Home and End (after a click on the drawing the arrows scroll
 * it, as they always did). The arrows move as `diagramStep` says; Home and End act here, while the
 * drawing has the focus, the arrows everywhere through the edit keys. Enter moves the focus into
 * the panel's first field (the instruction's, or the rung's comment), and Escape in the panel
 * brings it back.
 */
export function useDiagramKeyboard(
  program: LadderProgram | undefined,
  target: DiagramTarget | undefined,
  select: (target: DiagramTarget) => void,
  panel: RefObject<HTMLElement>,
): DiagramKeyboard {
  const anchor = useRef<DiagramTarget | undefined>(undefined);
  // Whether the drawing got the focus from the keyboard (not from a press of the pointer, which
  // comes first): only then is the ring shown, and after a click the arrows keep scrolling. Not
  // left to :focus-visible, which WebKit matches after some presses of the mouse.
  const [byKeyboard, setByKeyboard] = useState(false);
  const pressed = useRef(false);
  if (target !== undefined) anchor.current = target;
  const selectAnchor = (): boolean => {
    if (program === undefined) return false;
    const last = anchor.current === undefined ? undefined : followTarget(anchor.current, program);
    const next = last ?? firstTarget(program);
    if (next === undefined) return false;
    select(next);
    return true;
  };
  const ids = targetIds(program, target);
  return {
    svgAttributes: {
      // Lower case: on an SVG element the attribute keeps the case it is given.
      tabindex: 0,
      role: 'application',
      'aria-label': 'Ladder diagram',
      'aria-activedescendant': ids.active,
      'data-keyboard-focus': byKeyboard ? '' : undefined,
      onFocus: () => {
        const keys = !pressed.current;
        pressed.current = false;
        setByKeyboard(keys);
        if (target === undefined && keys) selectAnchor();
      },
      onBlur: () => setByKeyboard(false),
      onPointerDown: () => {
        pressed.current = true;
        setByKeyboard(false);
      },
      onKeyDown: (event) => {
        const plain = !event.ctrlKey && !event.altKey && !event.metaKey && !event.shiftKey;
        if (!plain) return;
        if (event.key === 'Enter' && target !== undefined) {
          const field = panel.current?.querySelector<HTMLElement>('input, select, textarea');
          if (field == null) return;
          event.preventDefault();
          field.focus();
          return;
        }
        const rowKey = rowKeys.get(event.key);
        if (rowKey !== undefined && target !== undefined && program !== undefined) {
          event.preventDefault();
          const next = diagramStep(target, program, rowKey);
          if (next !== undefined) select(next);
          return;
        }
        if ((arrows.has(event.key) || rowKey !== undefined) && target === undefined && byKeyboard && selectAnchor()) {
          event.preventDefault();
          event.stopPropagation();
        }
      },
    },
    focusedId: ids.ring,
    onPanelKeyDown: (event) => {
      if (event.key === 'Escape') focusDiagram();
    },
  };
}
