import { useEffect, useRef } from 'preact/hooks';

/** What a key of the editor does; the frame maps each to a command. */
export type EditKeyAction =
  | 'undo'
  | 'redo'
  | 'delete'
  | 'escape'
  | 'save'
  | 'openPrograms'
  | 'copy'
  | 'cut'
  | 'paste'
  | 'duplicateRung'
  | 'moveRungUp'
  | 'moveRungDown'
  | 'selectLeft'
  | 'selectRight'
  | 'selectUp'
  | 'selectDown'
  | 'toggleSelected'
  | 'step'
  | 'addToTrace'
  | 'print'
  | 'moveLeft'
  | 'moveRight'
  | 'branchLeft'
  | 'branchRight';

/** What the focused element does with keys: takes them all (text), takes Space (controls), or none. */
type FocusedKeys = 'all' | 'space' | 'none';

interface KeyBinding {
  /** `KeyboardEvent.key`, compared without case for letters. */
  readonly key: string;
  readonly ctrl?: boolean;
  readonly shift?: boolean;
  readonly alt?: boolean;
  readonly action: EditKeyAction;
  /**
   * What the key leaves to the focused element: by default (`'all'`) a text field keeps it;
   * `'none'`: it acts in text fields too; `'space'`: a focused button or switch keeps it as well.
   */
  readonly yieldsTo?: FocusedKeys;
}

/** The editor's keys, one line each. Ctrl stands for Ctrl or Cmd. */
const keyBindings: readonly KeyBinding[] = [
  { key: 'z', ctrl: true, action: 'undo' },
  { key: 'z', ctrl: true, shift: true, action: 'redo' },
  { key: 'y', ctrl: true, action: 'redo' },
  { key: 'Delete', action: 'delete' },
  { key: 'Backspace', action: 'delete' },
  { key: 'Escape', action: 'escape', yieldsTo: 'none' },
  { key: 's', ctrl: true, action: 'save', yieldsTo: 'none' },
  { key: 'o', ctrl: true, action: 'openPrograms' },
  { key: 'c', ctrl: true, action: 'copy' },
  { key: 'x', ctrl: true, action: 'cut' },
  { key: 'v', ctrl: true, action: 'paste' },
  { key: 'd', ctrl: true, action: 'duplicateRung' },
  { key: 'ArrowUp', alt: true, action: 'moveRungUp' },
  { key: 'ArrowDown', alt: true, action: 'moveRungDown' },
  // The selected instruction along its rung, and into or out of the branch beside it.
  { key: 'ArrowLeft', alt: true, action: 'moveLeft' },
  { key: 'ArrowRight', alt: true, action: 'moveRight' },
  { key: 'ArrowLeft', alt: true, shift: true, action: 'branchLeft' },
  { key: 'ArrowRight', alt: true, shift: true, action: 'branchRight' },
  { key: 'ArrowLeft', action: 'selectLeft' },
  { key: 'ArrowRight', action: 'selectRight' },
  { key: 'ArrowUp', action: 'selectUp' },
  { key: 'ArrowDown', action: 'selectDown' },
  // The simulation's keys: Space flips the selected contact's input, F10 runs one scan.
  { key: ' ', action: 'toggleSelected', yieldsTo: 'space' },
  { key: 'F10', action: 'step' },
  { key: 't', action: 'addToTrace' },
  { key: 'p', ctrl: true, action: 'print', yieldsTo: 'none' },
];

/** The shortcut texts that tooltips show. */
export const shortcutText = {
  undo: 'Ctrl+Z',
  redo: 'Ctrl+Y',
  delete: 'Delete',
  save: 'Ctrl+S',
  openPrograms: 'Ctrl+O',
  duplicateRung: 'Ctrl+D',
  moveRungUp: 'Alt+↑',
  moveRungDown: 'Alt+↓',
  step: 'F10',
  print: 'Ctrl+P',
  addToTrace: 'T',
} as const;

const pressables = new Set(['button', 'checkbox', 'radio', 'submit', 'reset', 'image', 'file', 'color', 'range']);

function focusedKeys(target: EventTarget | null): FocusedKeys {
  if (target === null || typeof (target as Element).tagName !== 'string') return 'none';
  const element = target as HTMLElement;
  const tag = element.tagName.toLowerCase();
  if (tag === 'textarea' || tag === 'select' || element.isContentEditable) return 'all';
  if (tag === 'input') return pressables.has((element as HTMLInputElement).type) ? 'space' : 'all';
  if (tag === 'button' || tag === 'summary' || element.getAttribute('role') === 'button') return 'space';
  return 'none';
}

/** A field that takes typed text: the keys leave it alone. */
export function isTextField(target: EventTarget | null): boolean {
  return focusedKeys(target) === 'all';
}

/** Whether a key that leaves `yieldsTo` to the focused element acts while `focused` has the focus. */
const actsWith = (yieldsTo: FocusedKeys, focused: FocusedKeys) =>
  yieldsTo === 'none' || focused === 'none' || (yieldsTo === 'all' && focused === 'space');

const sameKey = (binding: string, pressed: string) =>
  binding.length === 1 ? binding === pressed.toLowerCase() : binding === pressed;

/**
 * The action of a key press, or none; nothing acts in a text field but Escape and Ctrl+S, and
 * Space leaves a focused button or switch to work as it does.
 */
export function editKeyAction(
  event: Pick<KeyboardEvent, 'key' | 'target' | 'ctrlKey' | 'altKey' | 'metaKey' | 'shiftKey'>,
): EditKeyAction | undefined {
  const ctrl = event.ctrlKey || event.metaKey;
  const binding = keyBindings.find(
    (candidate) =>
      sameKey(candidate.key, event.key) &&
      (candidate.ctrl ?? false) === ctrl &&
      (candidate.shift ?? false) === event.shiftKey &&
      (candidate.alt ?? false) === event.altKey,
  );
  if (binding === undefined) return undefined;
  return actsWith(binding.yieldsTo ?? 'all', focusedKeys(event.target)) ? binding.action : undefined;
}

/**
 * Runs the editor's keys on the window while the view is shown; `handle` may change freely.
 * A key keeps its default (an arrow scrolls, Ctrl+V pastes through the clipboard's event) when
 * `handle` returns false; so a view returns false for the actions it leaves to others.
 */
export function useEditKeys(handle: (action: EditKeyAction) => boolean | void): void {
  const latest = useRef(handle);
  latest.current = handle;
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const action = editKeyAction(event);
      if (action === undefined) return;
      if (latest.current(action) !== false) event.preventDefault();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);
}
