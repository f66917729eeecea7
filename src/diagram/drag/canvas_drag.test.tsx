// @vitest-environment happy-dom
import { describe, expect, test, vi } from 'vitest';
import { h, render } from 'preact';
import { LadderCanvas } from '../ladder_canvas';
import { plates, rungGroup } from '../../testing/drawing_probe';
import { stoppedState } from '../../testing/engine_states';
import { branch, coil, no, programOf, rungOf } from '../../testing/ladder_records';

// Rung 0: a contact, a branch of two paths, a coil. Rung 1: a contact and a coil.
const program = programOf([
  rungOf([no('I:0/0'), branch('OR', [no('I:0/1'), no('I:0/2')], [no('I:0/3')]), coil('Q:0/0')], 'r0'),
  rungOf([no('I:1/0'), coil('Q:1/0')], 'r1'),
]);

function drawn() {
  const onDropElement = vi.fn();
  const onMoveElement = vi.fn();
  const container = document.createElement('div');
  render(h(LadderCanvas, { program, engineState: stoppedState, onDropElement, onMoveElement }), container);
  return { svg: container.querySelector('svg')!, onDropElement, onMoveElement };
}

/** Starts a drag on a shape and returns what it stored, by type. */
function dragFrom(shape: Element): Record<string, string> {
  const stored: Record<string, string> = {};
  const event = new Event('dragstart', { bubbles: true });
  Object.defineProperty(event, 'dataTransfer', {
    value: { setData: (type: string, text: string) => (stored[type] = text) },
  });
  shape.dispatchEvent(event);
  return stored;
}

describe('drags begun on the diagram', () => {
  test('each symbol carries its rung and top-level index; inside a branch path, the branch', () => {
    const { svg } = drawn();
    const carried = plates(rungGroup(svg, 0)).map((plate) => dragFrom(plate)['application/json']);
    // Drawing order: contact, the three path contacts, coil.
    expect(carried).toEqual([
      '{"fromRungIdx":0,"fromElIdx":0}',
      '{"fromRungIdx":0,"fromElIdx":1}',
      '{"fromRungIdx":0,"fromElIdx":1}',
      '{"fromRungIdx":0,"fromElIdx":1}',
      '{"fromRungIdx":0,"fromElIdx":2}',
    ]);
    expect(dragFrom(plates(rungGroup(svg, 1))[1]!)).toEqual({
      'application/json': '{"fromRungIdx":1,"fromElIdx":1}',
      'text/plain': 'element',
    });
  });

  test('the drop target accepts every drag over it; the zones count the rung as drawn', () => {
    const { svg, onMoveElement, onDropElement } = drawn();
    const target = rungGroup(svg, 0).querySelector('rect[pointer-events="all"]')!;
    const over = new Event('dragover', { bubbles: true, cancelable: true });
    target.dispatchEvent(over);
    expect(over.defaultPrevented).toBe(true);

    // Rung 0 holds three top-level elements: four zones across the target.
    target.getBoundingClientRect = () => ({
      left: 0,
      width: 400,
      right: 400,
      top: 0,
      bottom: 1,
      height: 1,
      x: 0,
      y: 0,
      toJSON: () => ({}),
    });
    const drop = new Event('drop', { bubbles: true, cancelable: true });
    Object.defineProperty(drop, 'clientX', { value: 399 });
    Object.defineProperty(drop, 'dataTransfer', {
      value: {
        getData: (type: string) => (type === 'application/json' ? '{"fromRungIdx":1,"fromElIdx":0}' : 'element'),
      },
    });
    target.dispatchEvent(drop);
    expect(drop.defaultPrevented).toBe(true);
    expect(onMoveElement.mock.calls).toEqual([[1, 0, 0, 3]]);
    expect(onDropElement).not.toHaveBeenCalled();
  });
});
