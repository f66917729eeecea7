// @vitest-environment happy-dom
import { describe, expect, test } from 'vitest';
import { editKeyAction, type EditKeyAction } from './edit_keys';

// The focused element a key is pressed on, as markup; '' is the page itself.
const page = '';
const textField = '<input type="text">';
const checkbox = '<input type="checkbox">';

type Modifiers = { ctrl?: boolean; meta?: boolean; shift?: boolean; alt?: boolean };

const press = (key: string, focused: string, modifiers: Modifiers = {}) => {
  const holder = document.createElement('div');
  holder.innerHTML = focused;
  return editKeyAction({
    key,
    target: holder.firstElementChild ?? document.body,
    ctrlKey: modifiers.ctrl ?? false,
    metaKey: modifiers.meta ?? false,
    shiftKey: modifiers.shift ?? false,
    altKey: modifiers.alt ?? false,
  });
};

describe('editKeyAction', () => {
  const cases: ReadonlyArray<[string, string, string, Modifiers, EditKeyAction | undefined]> = [
    ['Ctrl+Z undoes', 'z', page, { ctrl: true }, 'undo'],
    ['Cmd+Z undoes too', 'z', page, { meta: true }, 'undo'],
    ['Ctrl+Shift+Z redoes (the key reads upper case)', 'Z', page, { ctrl: true, shift: true }, 'redo'],
    ['Ctrl+Y redoes', 'y', page, { ctrl: true }, 'redo'],
    ['Delete deletes', 'Delete', page, {}, 'delete'],
    ['Backspace deletes', 'Backspace', page, {}, 'delete'],
    ['Alt+ArrowUp moves the rung', 'ArrowUp', page, { alt: true }, 'moveRungUp'],
    ['ArrowUp moves the selection', 'ArrowUp', page, {}, 'selectUp'],
    ['Alt+ArrowLeft moves the instruction along its rung', 'ArrowLeft', page, { alt: true }, 'moveLeft'],
    ['Alt+ArrowRight likewise', 'ArrowRight', page, { alt: true }, 'moveRight'],
    ['Alt+Shift+ArrowLeft places it into the branch', 'ArrowLeft', page, { alt: true, shift: true }, 'branchLeft'],
    ['Alt+Shift+ArrowRight likewise', 'ArrowRight', page, { alt: true, shift: true }, 'branchRight'],
    ['Alt+ArrowLeft in a text field leaves the text alone', 'ArrowLeft', textField, { alt: true }, undefined],
    ['a plain letter does nothing', 'z', page, {}, undefined],
    ['Ctrl+Alt+Z is no key of ours', 'z', page, { ctrl: true, alt: true }, undefined],
    ['Backspace in a text field edits the text', 'Backspace', textField, {}, undefined],
    ["Ctrl+Z in a text field is the field's", 'z', textField, { ctrl: true }, undefined],
    ["Ctrl+V in a text field is the field's", 'v', textField, { ctrl: true }, undefined],
    ['Escape acts in a text field', 'Escape', textField, {}, 'escape'],
    ['Ctrl+S acts in a text field', 's', textField, { ctrl: true }, 'save'],
    ['Ctrl+P prints', 'p', page, { ctrl: true }, 'print'],
    ['Ctrl+P prints from a text field too', 'p', textField, { ctrl: true }, 'print'],
    ['a plain P does not print', 'p', page, {}, undefined],
    ['a checkbox takes no text: Delete acts', 'Delete', checkbox, {}, 'delete'],
  ];
  test.each(cases)('%s', (_what, key, focused, modifiers, expected) => {
    expect(press(key, focused, modifiers)).toBe(expected);
  });
});

describe('the simulation keys', () => {
  const cases: ReadonlyArray<[string, string, string, EditKeyAction | undefined]> = [
    ['Space with nothing focused', ' ', page, 'toggleSelected'],
    ['F10 with nothing focused', 'F10', page, 'step'],
    ['Space on the page body', ' ', '<div></div>', 'toggleSelected'],
    ['Space in a text field', ' ', textField, undefined],
    ['F10 in a text field', 'F10', '<input>', undefined],
    ['F10 in a number field', 'F10', '<input type="number">', undefined],
    ['Space in a text area', ' ', '<textarea></textarea>', undefined],
    ['F10 in a choice', 'F10', '<select></select>', undefined],
    ['Space on a button presses the button only', ' ', '<button>Step</button>', undefined],
    ['Space on a switch flips the switch only', ' ', checkbox, undefined],
    ['F10 on a button', 'F10', '<button>Step</button>', 'step'],
    ['another key', 'Enter', page, undefined],
  ];
  test.each(cases)('%s', (_what, key, focused, expected) => {
    expect(press(key, focused)).toBe(expected);
  });

  test('leaves combinations with modifiers alone', () => {
    for (const modifier of ['ctrl', 'alt', 'meta', 'shift'] as const) {
      expect(press(' ', page, { [modifier]: true })).toBeUndefined();
      expect(press('F10', page, { [modifier]: true })).toBeUndefined();
    }
  });
});
