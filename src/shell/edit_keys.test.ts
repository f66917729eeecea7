// @vitest-environment happy-dom
import { describe, expect, test } from 'vitest';
import { editKeyAction, type EditKeyAction } from './edit_keys';

type Target = 'page' | 'text field' | 'checkbox';

const press = (key: string, target: Target, modifiers: { ctrl?: boolean; meta?: boolean; shift?: boolean; alt?: boolean } = {}) => {
  const element =
    target === 'page'
      ? document.body
      : Object.assign(document.createElement('input'), { type: target === 'checkbox' ? 'checkbox' : 'text' });
  const event = new KeyboardEvent('keydown', {
    key,
    ctrlKey: modifiers.ctrl ?? false,
    metaKey: modifiers.meta ?? false,
    shiftKey: modifiers.shift ?? false,
    altKey: modifiers.alt ?? false,
  });
  Object.defineProperty(event, 'target', { value: element });
  return editKeyAction(event);
};

describe('editKeyAction', () => {
  const cases: ReadonlyArray<[string, string, Target, Parameters<typeof press>[2], EditKeyAction | undefined]> = [
    ['Ctrl+Z undoes', 'z', 'page', { ctrl: true }, 'undo'],
    ['Cmd+Z undoes too', 'z', 'page', { meta: true }, 'undo'],
    ['Ctrl+Shift+Z redoes (the key reads upper case)', 'Z', 'page', { ctrl: true, shift: true }, 'redo'],
    ['Ctrl+Y redoes', 'y', 'page', { ctrl: true }, 'redo'],
    ['Delete deletes', 'Delete', 'page', {}, 'delete'],
    ['Backspace deletes', 'Backspace', 'page', {}, 'delete'],
    ['Alt+ArrowUp moves the rung', 'ArrowUp', 'page', { alt: true }, 'moveRungUp'],
    ['ArrowUp moves the selection', 'ArrowUp', 'page', {}, 'selectUp'],
    ['a plain letter does nothing', 'z', 'page', {}, undefined],
    ['Ctrl+Alt+Z is no key of ours', 'z', 'page', { ctrl: true, alt: true }, undefined],
    ['Backspace in a text field edits the text', 'Backspace', 'text field', {}, undefined],
    ['Ctrl+Z in a text field is the field\'s', 'z', 'text field', { ctrl: true }, undefined],
    ['Ctrl+V in a text field is the field\'s', 'v', 'text field', { ctrl: true }, undefined],
    ['Escape acts in a text field', 'Escape', 'text field', {}, 'escape'],
    ['Ctrl+S acts in a text field', 's', 'text field', { ctrl: true }, 'save'],
    ['a checkbox takes no text: Delete acts', 'Delete', 'checkbox', {}, 'delete'],
  ];
  test.each(cases)('%s', (_what, key, target, modifiers, expected) => {
    expect(press(key, target, modifiers)).toBe(expected);
  });
});
