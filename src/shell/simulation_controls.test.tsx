// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, test } from 'vitest';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { loadCore, type Core } from '../core_facade/core';
import type { LadderProgram } from '../core_facade/records';
import { AppShell } from './app_shell';
import { sealInRung } from '../testing/ladder_records';

// Flipping inputs from the frame against the real core: which contacts are inputs, what the
// footer says when one is not, and the keys the simulation leaves alone.

let core: Core;
let root: HTMLElement;

// A seal-in circuit: Q:0/0 holds itself through the contact beside its coil.
const sealIn: LadderProgram = {
  name: 'Seal In',
  cycleTime: 100,
  rungs: [sealInRung('rung-1')],
};

beforeEach(async () => {
  core = await loadCore();
  root = document.createElement('div');
  document.body.append(root);
  await act(() => render(<AppShell engine={core.engine} configPanel={() => <div />} />, root));
  await act(() => core.engine.loadProgram(sealIn));
});

afterEach(() => {
  render(null, root);
  root.remove();
  core.dispose();
});

const plates = (address: string) =>
  [...root.querySelectorAll('g.element-plate')].filter((g) => g.textContent?.includes(address));
const notice = () => root.querySelector('.footer .edit-notice')?.textContent;
const inputs = () => [...core.engine.getState().inputs.values()].map((point) => [point.address, point.value]);
const markers = () => root.querySelectorAll('circle.input-marker').length;

async function click(element: Element, detail = 1): Promise<void> {
  await act(() => {
    element.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, detail }));
    element.dispatchEvent(new MouseEvent('click', { bubbles: true, detail }));
  });
}
async function doubleClick(element: Element): Promise<void> {
  await click(element);
  await click(element, 2);
  await act(() => void element.dispatchEvent(new MouseEvent('dblclick', { bubbles: true, detail: 2 })));
}
/** Presses a key on the page; true when the page kept the key's default. */
async function press(key: string): Promise<boolean> {
  const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true });
  await act(() => void document.body.dispatchEvent(event));
  return !event.defaultPrevented;
}

describe('a contact on an address that a coil writes', () => {
  test.each([
    ['a double click', (contact: Element) => doubleClick(contact)],
    [
      'Space on the selected contact',
      async (contact: Element) => {
        await click(contact);
        await press(' ');
      },
    ],
  ])('%s changes nothing and the footer says why', async (_, toggle) => {
    const [sealContact] = plates('Q:0/0');
    await toggle(sealContact!);
    expect(inputs()).toEqual([]);
    expect(notice()).toBe('Q:0/0 is written by the coil on rung 1');
    expect(markers()).toBe(0);
  });

  test('an input contact still toggles, and clears the footer note', async () => {
    await doubleClick(plates('Q:0/0')[0]!);
    await doubleClick(plates('I:0/0')[0]!);
    expect(inputs()).toEqual([['I:0/0', true]]);
    expect(notice()).toBeUndefined();
    expect(markers()).toBe(1);
  });
});

describe('the input marker', () => {
  test('an input that is set is marked wherever its address is drawn, coils included', async () => {
    // Set from outside the diagram (the engine's own interface), as the drawer may.
    await act(() => core.engine.simulation.setInput('Q:0/0', true));
    expect(markers()).toBe(2);
    await act(() => core.engine.simulation.setInput('Q:0/0', false));
    expect(markers()).toBe(0);
  });
});

describe('keys of the simulation', () => {
  test('Space keeps its default (scrolling the canvas) while nothing is selected', async () => {
    expect(await press(' ')).toBe(true);
    expect(inputs()).toEqual([]);
    await click(plates('I:0/0')[0]!);
    expect(await press(' ')).toBe(false);
    expect(inputs()).toEqual([['I:0/0', true]]);
  });
});
