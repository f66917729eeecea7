import { useEffect, useRef } from 'preact/hooks';
import { focusedKeys } from './simulation_keys';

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
  | 'selectDown';

interface KeyBinding {
  /** `KeyboardEvent.key`, compared without case for letters. */
  readonly key: string;
  readonly ctrl?: boolean;
  readonly shift?: boolean;
  readonly alt?: boolean;
  readonly action: EditKeyAction;
  /** Also acts while a text field has the focus. */
  readonly inFields?: boolean;
}

/** The editor's keys, one line each. Ctrl stands for Ctrl or Cmd. */
const keyBindings: readonly KeyBinding[] = [
  { key: 'z', ctrl: true, action: 'undo' },
  { key: 'z', ctrl: true, shift: true, action: 'redo' },
  { key: 'y', ctrl: true, action: 'redo' },
  { key: 'Delete', action: 'delete' },
  { key: 'Backspace', action: 'delete' },
  { key: 'Escape', action: 'escape', inFields: true },
  { key: 's', ctrl: true, action: 'save', inFields: true },
  { key: 'o', ctrl: true, action: 'openPrograms' },
  { key: 'c', ctrl: true, action: 'copy' },
  { key: 'x', ctrl: true, action: 'cut' },
  { key: 'v', ctrl: true, action: 'paste' },
  { key: 'd', ctrl: true, action: 'duplicateRung' },
  { key: 'ArrowUp', alt: true, action: 'moveRungUp' },
  { key: 'ArrowDown', alt: true, action: 'moveRungDown' },
  { key: 'ArrowLeft', action: 'selectLeft' },
  { key: 'ArrowRight', action: 'selectRight' },
  { key: 'ArrowUp', action: 'selectUp' },
  { key: 'ArrowDown', action: 'selectDown' },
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
} as const;

/** A field that takes typed text: the keys leave it alone. */
export function isTextField(target: EventTarget | null): boolean {
  return focusedKeys(target) === 'all';
}

const sameKey = (binding: string, pressed: string) =>
  binding.length === 1 ? binding === pressed.toLowerCase() : binding === pressed;

/** The action of a key press, or none; nothing acts in a text field but Escape and Ctrl+S. */
export function editKeyAction(event: KeyboardEvent): EditKeyAction | undefined {
  const ctrl = event.ctrlKey || event.metaKey;
  const binding = keyBindings.find(
    (candidate) =>
      sameKey(candidate.key, event.key) &&
      (candidate.ctrl ?? false) === ctrl &&
      (candidate.shift ?? false) === event.shiftKey &&
      (candidate.alt ?? false) === event.altKey,
  );
  if (binding === undefined) return undefined;
  if (!binding.inFields && isTextField(event.target)) return undefined;
  return binding.action;
}

/**
 * Runs the editor's keys on the window while the view is shown; `handle` may change freely.
 * A key keeps its default (an arrow scrolls, Ctrl+V pastes through the clipboard's event) when
 * `handle` returns false.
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
