// @vitest-environment happy-dom
import { render } from 'preact';
import 'preact/compat';
import { act } from 'preact/test-utils';
import { expect, test } from 'vitest';
import type { SymbolEntry } from '../../core_facade/records';
import { SymbolFields } from './symbol_fields';

const refusedRename = {
  renameAddress: () => 'I:0/1 is not free.',
  renameWouldMerge: () => false,
  mergeAddress: () => undefined,
} as const;

function type(input: HTMLInputElement, text: string) {
  input.value = text;
  input.dispatchEvent(new Event('input', { bubbles: true }));
}

// The program's new symbol comes back to the fields in a later render than the commit, and the
// user may already be typing in the other field by then.
test("a commit coming back keeps the other field's draft and a reason shown since; a change from elsewhere replaces both", () => {
  const root = document.createElement('div');
  document.body.append(root);
  const set: [string, string][] = [];
  const show = (symbol: SymbolEntry | undefined) =>
    act(() =>
      render(
        <SymbolFields
          address="I:0/0"
          symbol={symbol}
          symbols={symbol === undefined ? [] : [symbol]}
          onSetSymbol={(name, description) => void set.push([name, description])}
          annotations={refusedRename}
          onRenamed={() => undefined}
        />,
        root,
      ),
    );
  void show(undefined);
  const name = root.querySelector<HTMLInputElement>('#symbolName')!;
  const description = root.querySelector<HTMLInputElement>('#symbolDescription')!;

  void act(() => type(name, 'START_PB'));
  name.dispatchEvent(new Event('change', { bubbles: true }));
  void act(() => type(description, 'Start push button'));
  void show({ address: 'I:0/0', name: 'START_PB', description: '' });
  expect([name.value, description.value]).toEqual(['START_PB', 'Start push button']);

  description.dispatchEvent(new Event('change', { bubbles: true }));
  expect(set).toEqual([
    ['START_PB', ''],
    ['START_PB', 'Start push button'],
  ]);

  // A rename refused before the description's commit comes back keeps its reason.
  void act(() => root.querySelector<HTMLButtonElement>('button.rename-address')!.click());
  const renameField = root.querySelector<HTMLInputElement>('#renameAddress')!;
  void act(() => type(renameField, 'I:0/1'));
  void act(() => void renameField.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true })));
  const reason = () => root.querySelector('.symbol-refusal')?.textContent;
  expect(reason()).toBe('I:0/1 is not free.');
  void show({ address: 'I:0/0', name: 'START_PB', description: 'Start push button' });
  expect(reason()).toBe('I:0/1 is not free.');

  // A stored change from elsewhere (undo) shows in the fields and takes the reason away.
  void show({ address: 'I:0/0', name: 'START', description: 'Start' });
  expect([name.value, description.value, reason()]).toEqual(['START', 'Start', undefined]);
  void act(() => render(null, root));
});
