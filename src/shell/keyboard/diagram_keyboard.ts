import type { JSX, RefObject } from 'preact';
import { useRef, useState } from 'preact/hooks';
import type { LadderProgram } from '../../core_facade/records';
import { instructionDomId, type DrawnPlace } from '../../diagram/access/instruction_label';
import { branchPaths, isBranch, isList } from '../../diagram/element_kind';
import { followSelection, holdsInstruction, type Selection } from '../selection';

/** What the frame hands the diagram and the panel so that the keyboard reaches both. */
export interface DiagramKeyboard {
  /** The drawing's one stop in the Tab order, with the selected instruction as its active one. */
  readonly svgAttributes: JSX.SVGAttributes<SVGSVGElement> & { readonly 'data-keyboard-focus'?: string };
  /** The element id of the selected instruction's group, which the focus ring surrounds. */
  readonly focusedId: string | undefined;
  /** Keys that bubble out of the panel: Escape takes the focus back to the diagram. */
  readonly onPanelKeyDown: (event: KeyboardEvent) => void;
}

/**
 * Where the selected instruction is drawn: top-level at its index, or directly in a path of the
 * top-level branch (found by the record itself). A deeper one is drawn inside a compact branch
 * symbol, and stands at that branch's place.
 */
export function drawnPlaceOf(program: LadderProgram, selection: Selection): DrawnPlace | undefined {
  const top = program.rungs[selection.rungIdx]?.series[selection.elIdx];
  if (top === undefined) return undefined;
  const place = { rungIdx: selection.rungIdx, elIdx: selection.elIdx };
  if (top === selection.element || !isBranch(top)) return place;
  const paths = branchPaths(top);
  for (let p = 0; p < paths.length; p++) {
    const path = paths[p]!;
    if (!isList(path)) continue;
    const index = path.findIndex((inner) => holdsInstruction(inner, selection.element));
    if (index >= 0) return { ...place, path: p, index };
  }
  return place;
}

/** The first instruction of the program, in its first rung that has one. */
export function firstInstruction(program: LadderProgram): Selection | undefined {
  for (let rungIdx = 0; rungIdx < program.rungs.length; rungIdx++) {
    const element = program.rungs[rungIdx]?.series[0];
    if (element !== undefined) return { rungIdx, elIdx: 0, element };
  }
  return undefined;
}

const arrows = new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown']);

export const diagramSelector = '.canvas-container svg';

/** Focuses the diagram's drawing, if it is shown. */
export function focusDiagram(): void {
  document.querySelector<SVGSVGElement>(diagramSelector)?.focus();
}

/**
 * The keyboard on the diagram: Tab reaches the drawing as one stop, and the focused instruction
 * is the selected one. Arriving by keyboard with nothing selected selects the instruction last
 * selected (if it is still there) or else the first; so do the arrows (after a click on the
 * drawing they scroll it, as they always did). Enter moves the focus into
 * the panel's first field, and Escape in the panel brings it back.
 */
export function useDiagramKeyboard(
  program: LadderProgram | undefined,
  selection: Selection | undefined,
  select: (selection: Selection) => void,
  panel: RefObject<HTMLElement>,
): DiagramKeyboard {
  const anchor = useRef<Selection | undefined>(undefined);
  // Whether the drawing got the focus from the keyboard (not from a press of the pointer, which
  // comes first): only then is the ring shown, and after a click the arrows keep scrolling. Not
  // left to :focus-visible, which WebKit matches after some presses of the mouse.
  const [byKeyboard, setByKeyboard] = useState(false);
  const pressed = useRef(false);
  if (selection !== undefined) anchor.current = selection;
  const selectAnchor = (): boolean => {
    if (program === undefined) return false;
    const last = anchor.current === undefined ? undefined : followSelection(anchor.current, program);
    const next = last ?? firstInstruction(program);
    if (next === undefined) return false;
    select(next);
    return true;
  };
  const place = program === undefined || selection === undefined ? undefined : drawnPlaceOf(program, selection);
  const focusedId = place === undefined ? undefined : instructionDomId(place);
  return {
    svgAttributes: {
      // Lower case: on an SVG element the attribute keeps the case it is given.
      tabindex: 0,
      role: 'application',
      'aria-label': 'Ladder diagram',
      'aria-activedescendant': focusedId,
      'data-keyboard-focus': byKeyboard ? '' : undefined,
      onFocus: () => {
        const keys = !pressed.current;
        pressed.current = false;
        setByKeyboard(keys);
        if (selection === undefined && keys) selectAnchor();
      },
      onBlur: () => setByKeyboard(false),
      onPointerDown: () => {
        pressed.current = true;
        setByKeyboard(false);
      },
      onKeyDown: (event) => {
        const plain = !event.ctrlKey && !event.altKey && !event.metaKey && !event.shiftKey;
        if (!plain) return;
        if (event.key === 'Enter' && selection !== undefined) {
          const field = panel.current?.querySelector<HTMLElement>('input, select, textarea');
          if (field == null) return;
          event.preventDefault();
          field.focus();
          return;
        }
        if (arrows.has(event.key) && selection === undefined && byKeyboard && selectAnchor()) {
          event.preventDefault();
          event.stopPropagation();
        }
      },
    },
    focusedId,
    onPanelKeyDown: (event) => {
      if (event.key === 'Escape') focusDiagram();
    },
  };
}
