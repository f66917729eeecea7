// @vitest-environment happy-dom
import { describe, expect, test, vi } from 'vitest';
import { h, render } from 'preact';
import { InstructionToolbar } from './instruction_toolbar';
import { toolCategories, type ToolEntry } from './instruction_toolbar_tools';

// Browsers give every HTML element an ondragstart property, which is how Preact tells that
// "dragstart" is the event's name; happy-dom lacks it on HTML elements.
if (!('ondragstart' in HTMLElement.prototype)) {
  Object.defineProperty(HTMLElement.prototype, 'ondragstart', { value: null, writable: true, configurable: true });
}

function mountToolbar() {
  const onToolClick = vi.fn();
  const root = document.createElement('div');
  render(h(InstructionToolbar, { onToolClick }), root);
  const item = (label: string) => {
    const found = Array.from(root.querySelectorAll('.tool-item')).find(
      (i) => i.querySelector('.tool-label')!.textContent === label,
    );
    if (found === undefined) throw new Error(`no tool ${label}`);
    return found as HTMLElement;
  };
  return { root, onToolClick, item };
}

describe('instruction toolbar', () => {
  test('seven headings in order, 33 items, NoOp under Control after Branch OR', () => {
    const { root } = mountToolbar();
    const toolbar = root.querySelector('.toolbar')!;
    const sections = Array.from(toolbar.children).map((section) => [
      section.querySelector('h3')!.textContent,
      Array.from(section.querySelectorAll('.tool-group > .tool-item .tool-label')).map((l) => l.textContent),
    ]);
    expect(sections.map(([heading]) => heading)).toEqual([
      'Inputs',
      'Outputs',
      'Timers',
      'Counters',
      'Logic',
      'Control',
      'Data',
    ]);
    expect(sections.flatMap(([, labels]) => labels)).toHaveLength(33);
    expect(sections[5]).toEqual(['Control', ['Branch AND', 'Branch OR', 'NoOp']]);
    for (const section of Array.from(toolbar.children)) expect(section.getAttribute('class')).toBeNull();
  });

  test('a click reports the tool id; Scale shows the Move icon', () => {
    const { item, onToolClick } = mountToolbar();
    item('Scale').click();
    item('Output Coil').click();
    expect(onToolClick.mock.calls).toEqual([['scale'], ['coil-output']]);
    expect(item('Scale').querySelector('.tool-icon svg')!.outerHTML).toBe(
      item('Move').querySelector('.tool-icon svg')!.outerHTML,
    );
  });

  test('a drag carries the tool id as plain text, copy only', () => {
    const { item } = mountToolbar();
    const stored: Record<string, string> = {};
    const dataTransfer = { setData: (type: string, text: string) => (stored[type] = text), effectAllowed: 'all' };
    const event = new Event('dragstart', { bubbles: true });
    Object.defineProperty(event, 'dataTransfer', { value: dataTransfer });
    const ton = item('TON Timer');
    expect(ton.getAttribute('draggable')).toBe('true');
    ton.dispatchEvent(event);
    expect(stored).toEqual({ 'text/plain': 'timer-ton' });
    expect(dataTransfer.effectAllowed).toBe('copy');
  });

  test('contact diagonals: NO rises to the right, NC falls; only bars and diagonals are round', () => {
    const { item } = mountToolbar();
    const lines = (label: string) =>
      Array.from(item(label).querySelectorAll('line')).map((l) =>
        ['x1', 'y1', 'x2', 'y2', 'stroke-width', 'stroke-linecap'].map((a) => l.getAttribute(a)).join(' '),
      );
    const bars = ['3 1 3 13 1.8 round', '15 1 15 13 1.8 round'];
    expect(lines('NO Contact')).toEqual([...bars, '3 13 15 1 1.3 round']);
    expect(lines('NC Contact')).toEqual([...bars, '3 1 15 13 1.3 round']);
    expect(lines('One-Shot Rising')).toEqual(bars);
    expect(lines('TON Timer')).toEqual(['9 3 9 7 1.2 ', '9 7 12 9 1.2 ']);
    expect(lines('Branch OR').every((l) => l.endsWith(' 1.5 '))).toBe(true);
  });

  test('every icon is 18 by 14, unfilled, in the item colour; glyphs bold and centred', () => {
    const { root } = mountToolbar();
    const icons = Array.from(root.querySelectorAll('.tool-icon svg'));
    expect(icons).toHaveLength(33);
    for (const icon of icons) {
      expect([icon.getAttribute('width'), icon.getAttribute('height'), icon.getAttribute('viewBox')]).toEqual([
        '18',
        '14',
        '0 0 18 14',
      ]);
      for (const shape of Array.from(icon.querySelectorAll('line, rect, circle, polygon'))) {
        expect(shape.getAttribute('stroke')).toBe('currentColor');
        if (shape.tagName.toLowerCase() !== 'line') expect(shape.getAttribute('fill')).toBe('none');
      }
      for (const glyph of Array.from(icon.querySelectorAll('text'))) {
        expect([
          glyph.getAttribute('fill'),
          glyph.getAttribute('text-anchor'),
          glyph.getAttribute('font-weight'),
        ]).toEqual(['currentColor', 'middle', 'bold']);
      }
    }
    const glyphs = Array.from(
      new Set(
        Array.from(root.querySelectorAll('.tool-icon text')).map((t) =>
          [t.textContent, t.getAttribute('x'), t.getAttribute('y'), t.getAttribute('font-size')].join(' '),
        ),
      ),
    );
    expect(glyphs).toEqual(['↑ 9 10 9', '# 9 10 8', 'Σ 9 10.5 8', '→ 9 10 7', '= 9 10 8']);
  });
});

test('a new category in the table needs no other change', () => {
  const tool = (id: string, category: string): ToolEntry => ({ id, label: id, category, icon: 'noop' });
  const grouped = toolCategories([tool('a', 'X'), tool('b', 'Y'), tool('c', 'X')]);
  expect(grouped.map((c) => [c.name, c.tools.map((t) => t.id)])).toEqual([
    ['X', ['a', 'c']],
    ['Y', ['b']],
  ]);
});
