// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import { simulationKeyOf } from './simulation_keys';

const focused = (html: string): Element | null => {
  if (html === '') return null;
  const holder = document.createElement('div');
  holder.innerHTML = html;
  return holder.firstElementChild;
};

const press = (key: string, target: Element | null, modifiers: Partial<Record<'ctrlKey' | 'altKey' | 'metaKey' | 'shiftKey', boolean>> = {}) =>
  simulationKeyOf({ key, target, ctrlKey: false, altKey: false, metaKey: false, shiftKey: false, ...modifiers });

describe('simulationKeyOf', () => {
  it.each([
    ['Space with nothing focused', ' ', '', 'toggleSelected'],
    ['F10 with nothing focused', 'F10', '', 'step'],
    ['Space on the page body', ' ', '<div></div>', 'toggleSelected'],
    ['Space in a text field', ' ', '<input type="text">', undefined],
    ['F10 in a text field', 'F10', '<input>', undefined],
    ['F10 in a number field', 'F10', '<input type="number">', undefined],
    ['Space in a text area', ' ', '<textarea></textarea>', undefined],
    ['F10 in a choice', 'F10', '<select></select>', undefined],
    ['Space on a button presses the button only', ' ', '<button>Step</button>', undefined],
    ['Space on a switch flips the switch only', ' ', '<input type="checkbox">', undefined],
    ['F10 on a button', 'F10', '<button>Step</button>', 'step'],
    ['another key', 'Enter', '', undefined],
  ])('%s', (_what, key, html, expected) => {
    expect(press(key, focused(html))).toBe(expected);
  });

  it('leaves combinations with modifiers alone', () => {
    for (const modifier of ['ctrlKey', 'altKey', 'metaKey', 'shiftKey'] as const) {
      expect(press(' ', null, { [modifier]: true })).toBeUndefined();
      expect(press('F10', null, { [modifier]: true })).toBeUndefined();
    }
  });
});
