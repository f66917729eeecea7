// @vitest-environment happy-dom
import { render } from 'preact';
import 'preact/compat';
import { act } from 'preact/test-utils';
import { expect, test } from 'vitest';
import { useCommittedChange } from './committed_change';

function Field({ onCommit }: { readonly onCommit: (text: string) => void }) {
  const field = useCommittedChange<HTMLInputElement>((input) => onCommit(input.value));
  return <input ref={field} type="text" />;
}

// With preact/compat loaded, as on the page, an `onChange` prop would hear every key.
test('a text field commits on the browser change event only, not on each key', () => {
  const root = document.createElement('div');
  document.body.append(root);
  const committed: string[] = [];
  void act(() => render(<Field onCommit={(text) => committed.push(text)} />, root));
  const input = root.querySelector('input')!;
  for (const text of ['M', 'MO', 'MOTOR']) {
    input.value = text;
    input.dispatchEvent(new Event('input', { bubbles: true }));
  }
  expect(committed).toEqual([]);
  input.dispatchEvent(new Event('change', { bubbles: true }));
  expect(committed).toEqual(['MOTOR']);
  void act(() => render(null, root));
  input.dispatchEvent(new Event('change', { bubbles: true }));
  expect(committed).toEqual(['MOTOR']);
});
