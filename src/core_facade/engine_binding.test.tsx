// @vitest-environment happy-dom
import { afterEach, beforeEach, expect, test } from 'vitest';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { loadCore, type Core } from './core';
import { branchDemo } from '../testing/branch_demo';
import { useEngineBinding } from './engine_binding';

// A hidden page (its window minimised or covered) draws nothing: the binding publishes no state
// while the engine scans on, and the latest state once the page shows again.

let core: Core;
let root: HTMLElement;
let drawnCycles: number[];

function CycleView() {
  const binding = useEngineBinding(core.engine);
  drawnCycles.push(binding.state.cycle);
  return <p>{binding.state.cycle}</p>;
}

async function setVisibility(state: DocumentVisibilityState): Promise<void> {
  Object.defineProperty(document, 'visibilityState', { value: state, configurable: true });
  await act(() => void document.dispatchEvent(new Event('visibilitychange')));
}

beforeEach(async () => {
  core = await loadCore();
  core.engine.loadProgram(branchDemo);
  root = document.createElement('div');
  document.body.append(root);
  drawnCycles = [];
  await act(() => render(<CycleView />, root));
});

afterEach(async () => {
  await setVisibility('visible');
  render(null, root);
  root.remove();
  core.dispose();
});

test('scans of a hidden page are drawn once, when it shows again', async () => {
  await act(() => core.engine.simulation.step());
  expect(root.textContent).toBe('1');

  await setVisibility('hidden');
  const drawnBefore = drawnCycles.length;
  for (let scan = 0; scan < 3; scan++) await act(() => core.engine.simulation.step());
  expect(core.engine.getState().cycle).toBe(4);
  expect(drawnCycles.length).toBe(drawnBefore);
  expect(root.textContent).toBe('1');

  await setVisibility('visible');
  expect(root.textContent).toBe('4');
  expect(drawnCycles.length).toBe(drawnBefore + 1);
});

test('a page shown again with nothing missed draws nothing new', async () => {
  await setVisibility('hidden');
  const drawnBefore = drawnCycles.length;
  await setVisibility('visible');
  expect(drawnCycles.length).toBe(drawnBefore);
});
