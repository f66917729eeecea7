import { h, render, type ComponentChild } from 'preact';
import type { EngineState } from '../core_facade/engine_state';
import type { LadderElement, LadderProgram } from '../core_facade/records';
import { ElementSymbol, type ElementSymbolProps } from '../diagram/symbols/element_symbol';
import { LadderCanvas } from '../diagram/ladder_canvas';

// Renders drawings into the test DOM and reads them back as numbers and attribute values, so
// that tests can compare the drawing with the geometry they expect.

function mount(vnode: ComponentChild, container: Element): Element {
  render(vnode, container);
  return container;
}

/** The canvas's root `svg` element for a program and a state. */
export function renderCanvas(
  program: LadderProgram,
  state: EngineState,
  onElementClick?: (rungIdx: number, elIdx: number, element: LadderElement) => void,
): SVGSVGElement {
  const container = document.createElement('div');
  mount(h(LadderCanvas, { program, engineState: state, onElementClick }), container);
  const svg = container.querySelector('svg');
  if (svg === null) throw new Error('the canvas drew no svg');
  return svg;
}

/** One symbol drawn alone inside an `svg`; returns that `svg`. */
export function renderSymbol(props: ElementSymbolProps): SVGSVGElement {
  const container = document.createElement('div');
  mount(h('svg', null, h(ElementSymbol, props)), container);
  return container.querySelector('svg')!;
}

/** The group of rung i (the rails come first, then one group per rung). */
export function rungGroup(svg: SVGSVGElement, i: number): SVGGElement {
  const groups = Array.from(svg.children).filter((child) => child.tagName.toLowerCase() === 'g');
  const group = groups[2 + i];
  if (group === undefined) throw new Error(`no group for rung ${i}`);
  return group as SVGGElement;
}

/** A numeric attribute. */
export function num(element: Element, name: string): number {
  const value = element.getAttribute(name);
  if (value === null) throw new Error(`${element.tagName} has no ${name}`);
  return Number(value);
}

/** The element's attributes named, as numbers, for compact comparison. */
export function nums(element: Element, ...names: string[]): number[] {
  return names.map((name) => num(element, name));
}

/** All descendants matching a selector, as an array. */
export function all(root: Element, selector: string): Element[] {
  return Array.from(root.querySelectorAll(selector));
}

/** The instruction symbol groups (plated or compact) below a root. */
export function plates(root: Element): Element[] {
  return all(root, 'g.element-plate');
}

/** The plate rect of each plated symbol. */
export function plateRects(root: Element): Element[] {
  return all(root, 'rect.element-bg');
}

/**
 * Wires, in drawing order: the lines drawn with a wire style, which alone carry a colour
 * transition (the rail stub and branch stubs change at once and have none).
 */
export function wires(root: Element): Element[] {
  return all(root, 'line').filter((line) =>
    (line.getAttribute('style') ?? '').includes('transition: stroke 0.2s ease, filter'),
  );
}

/** Junction dots: circles filled with a wire colour. */
export function dots(root: Element): Element[] {
  return all(root, 'circle').filter((circle) => (circle.getAttribute('fill') ?? '').startsWith('var(--wire-'));
}

/** The text content of every text element below a root. */
export function texts(root: Element): string[] {
  return all(root, 'text').map((text) => text.textContent ?? '');
}
