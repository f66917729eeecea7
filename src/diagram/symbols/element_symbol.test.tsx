// @vitest-environment happy-dom
import { describe, expect, test } from 'vitest';
import type { LadderElement } from '../../core_facade/records';
import type { ElementSymbolProps } from './element_symbol';
import { all, nums, plateRects, plates, renderSymbol, texts } from '../../testing/drawing_probe';

// Every symbol below stands in the box x 100, y 50, 56 wide, so cx is 128.
const at = (element: LadderElement, flags: Partial<ElementSymbolProps> = {}): SVGSVGElement => {
  const height = element.type === 'timer' || element.type === 'counter' ? 64 : 34;
  return renderSymbol({
    element,
    x: 100,
    y: 50,
    width: 56,
    height,
    isActive: false,
    isEnergized: false,
    isRunning: false,
    ...flags,
  });
};
const textAt = (svg: Element, content: string): Element => {
  const found = all(svg, 'text').find((t) => t.textContent === content);
  if (found === undefined) throw new Error(`no text "${content}" in ${texts(svg).join('|')}`);
  return found;
};
const attrs = (element: Element, ...names: string[]) => names.map((name) => element.getAttribute(name));

const nc: LadderElement = { type: 'contact', contactType: 'NC', address: 'I:0/3' };
const no: LadderElement = { type: 'contact', contactType: 'NO', address: 'I:0/2' };

describe('plate and labels', () => {
  test.each<[string, LadderElement, number[]]>([
    ['a simple symbol', no, [96, 46, 64, 42]],
    ['a timer', { type: 'timer', timerType: 'TON', instanceId: 'T4:0', preset: 500, accumulated: 0 }, [96, 46, 64, 72]],
  ])('%s has its plate 4 beyond the box', (_, element, expected) => {
    const [plate] = plateRects(at(element));
    expect(nums(plate!, 'x', 'y', 'width', 'height')).toEqual(expected);
    expect(plate!.getAttribute('rx')).toBe('4');
  });

  test('the plate is painted first, and labels above and below sit 3 and 12 outside it', () => {
    const svg = at({ type: 'coil', coilType: 'OTE', address: 'Q:0/0' });
    const group = plates(svg)[0]!;
    expect(group.firstElementChild!.getAttribute('class')).toBe('element-bg');
    expect(attrs(textAt(svg, 'Q:0/0'), 'class', 'x', 'y', 'font-size', 'text-anchor')).toEqual([
      'element-label-above',
      '128',
      '43',
      '9',
      'middle',
    ]);
    expect(attrs(textAt(svg, 'OTE'), 'class', 'x', 'y', 'font-size')).toEqual(['element-label', '128', '100', '9']);
  });
});

describe('states of a symbol', () => {
  test.each<[string, LadderElement, Partial<ElementSymbolProps>, string, string]>([
    ['idle', no, {}, 'element-plate', 'var(--text-primary)'],
    [
      'running, not lit: the plate pulses but the bars stay dark',
      no,
      { isRunning: true },
      'element-plate active',
      'var(--text-primary)',
    ],
    ['lit by isActive while stopped', nc, { isActive: true }, 'element-plate active', 'var(--success)'],
    ['lit while running', nc, { isActive: true, isRunning: true }, 'element-plate active', 'var(--success)'],
  ])('%s', (_, element, flags, plateClass, barStroke) => {
    const svg = at(element, flags);
    expect(plates(svg)[0]!.getAttribute('class')).toBe(plateClass);
    const bars = all(svg, 'line').filter((l) => l.getAttribute('stroke-width') === '2.5');
    expect(bars.map((b) => b.getAttribute('stroke'))).toEqual([barStroke, barStroke]);
  });

  test('a coil lit by isEnergized strokes its circle green', () => {
    const circle = all(at({ type: 'coil', address: 'Q' }, { isEnergized: true }), 'circle')[0]!;
    expect(attrs(circle, 'cx', 'cy', 'r', 'fill', 'stroke', 'stroke-width')).toEqual([
      '128',
      '67',
      '16',
      'none',
      'var(--success)',
      '2.5',
    ]);
  });

  test('a symbol is a draggable click target with the pointer cursor', () => {
    const group = plates(at(no))[0]!;
    expect(group.getAttribute('draggable')).toBe('true');
    expect(group.getAttribute('style')).toContain('cursor: pointer');
  });
});

describe('contact', () => {
  test('bars, NC diagonal, address between the bars and XIO below', () => {
    const svg = at(nc);
    const lines = all(svg, 'line').map((l) => nums(l, 'x1', 'y1', 'x2', 'y2'));
    expect(lines).toEqual([
      [115, 56, 115, 78],
      [141, 56, 141, 78],
      [115, 58, 141, 76],
    ]);
    expect(attrs(textAt(svg, 'I:0/3'), 'class', 'x', 'y')).toEqual(['element-label-above', '128', '71']);
    expect(textAt(svg, 'XIO').getAttribute('class')).toBe('element-label');
  });

  test('an NO contact has no diagonal and reads XIC', () => {
    const svg = at(no);
    expect(all(svg, 'line')).toHaveLength(2);
    expect(texts(svg)).toEqual(['I:0/2', 'XIC']);
  });

  test.each<[string | undefined, string | undefined]>([
    ['BOTH', '[OSC]'],
    ['RISING', '[OSR]'],
    [undefined, undefined],
    ['SIDEWAYS', undefined],
  ])('edge %s shows tag %s above the plate', (edgeType, tag) => {
    const svg = at({ type: 'contact', contactType: 'NO', address: 'A', edgeType });
    if (tag === undefined) {
      expect(texts(svg)).toEqual(['A', 'XIC']);
      return;
    }
    expect(attrs(textAt(svg, tag), 'x', 'y', 'font-size', 'font-weight', 'fill')).toEqual([
      '128',
      '43',
      '7.5',
      '700',
      'var(--text-secondary)',
    ]);
  });
});

describe('coil', () => {
  test.each<[string | undefined, string | undefined, string]>([
    ['TOGGLE', undefined, 'TOGGLE'],
    ['LATCH', 'L', 'OTL'],
    ['UNLATCH', 'U', 'OTU'],
    [undefined, undefined, 'OTE'],
  ])('type %s: letter %s inside, %s below', (coilType, letter, mnemonic) => {
    const svg = at({ type: 'coil', coilType, address: 'Q:1' });
    expect(texts(svg)).toEqual([...(letter === undefined ? [] : [letter]), 'Q:1', mnemonic]);
    if (letter !== undefined) {
      expect(attrs(textAt(svg, letter), 'x', 'y', 'font-size', 'font-weight', 'fill')).toEqual([
        '128',
        '71',
        '10',
        '900',
        'var(--text-primary)',
      ]);
    }
  });
});

describe('timer', () => {
  const timer = (preset: number, accumulated: number): LadderElement => ({
    type: 'timer',
    timerType: 'TON',
    instanceId: 'T4:0',
    preset,
    accumulated,
  });

  test('frame, divider and four lines at their offsets', () => {
    const svg = at(timer(1250, 150));
    const frame = all(svg, 'rect')[1]!;
    expect(attrs(frame, 'x', 'y', 'width', 'height', 'fill', 'stroke', 'stroke-width', 'rx')).toEqual([
      '101',
      '50',
      '54',
      '64',
      'rgba(0,0,0,0.02)',
      'var(--text-primary)',
      '1.5',
      '2',
    ]);
    expect(attrs(all(svg, 'line')[0]!, 'x1', 'y1', 'x2', 'y2', 'stroke-width', 'opacity')).toEqual([
      '102',
      '66',
      '154',
      '66',
      '0.75',
      '0.4',
    ]);
    expect(all(svg, 'text').map((t) => [t.textContent, t.getAttribute('y')])).toEqual([
      ['TON', '61'],
      ['T4:0', '76'],
      ['PRE: 1.3s', '87'],
      ['ACC: 0.1s', '98'],
    ]);
  });

  test.each<[number, number, boolean]>([
    [500, 500, true],
    [500, 499, false],
    [0, 0, false],
    [0, 5000, false],
  ])('preset %d accumulated %d: done dot %s', (preset, accumulated, done) => {
    const dot = all(at(timer(preset, accumulated)), 'circle');
    expect(dot.map((c) => attrs(c, 'cx', 'cy', 'r', 'fill', 'opacity'))).toEqual(
      done ? [['150', '55', '3', 'var(--success)', '0.9']] : [],
    );
  });
});

describe('counter', () => {
  test.each<[string, number, string, string, number]>([
    ['CTD', 0, '700', 'var(--success)', 1],
    ['CTU', 0, '400', 'var(--text-secondary)', 0],
    ['CTU', 10, '700', 'var(--success)', 1],
  ])('a %s at %d: ACC weight %s, fill %s, %d done dot', (counterType, current, weight, fill, dotsDrawn) => {
    const svg = at({ type: 'counter', counterType, instanceId: 'C4:0', preset: 10, current });
    expect(attrs(textAt(svg, `ACC: ${current}`), 'y', 'font-weight', 'fill')).toEqual(['98', weight, fill]);
    expect(textAt(svg, 'PV: 10').getAttribute('y')).toBe('87');
    expect(all(svg, 'circle')).toHaveLength(dotsDrawn);
  });
});

describe('boxed instructions', () => {
  test.each<[string, LadderElement, string[]]>([
    ['gate', { type: 'gate', gateType: 'AND', inputs: [], outputAddress: 'Q:0.1' }, ['AND', 'Q:0.1']],
    [
      'math ADD',
      { type: 'math', operator: 'ADD', inputA: 'I:0.0', inputB: 'I:0.1', outputAddress: 'Q:0.2' },
      ['ADD', 'Q:0.2'],
    ],
    ['math *', { type: 'math', operator: '*', inputA: 'A', inputB: 'B', outputAddress: 'C' }, ['MUL', 'C']],
    ['move', { type: 'move', source: 'I:0.0', destination: 'Q:0.0' }, ['MOV', 'I:0.0→Q:0.0']],
    [
      'scale',
      { type: 'scale', inputAddress: 'I:0.0', destination: 'N7:0', inMin: 0, inMax: 1, outMin: 0, outMax: 100 },
      ['SCL', 'I:0.0'],
    ],
    [
      'compare of unknown op',
      { type: 'compare', op: '~', inputA: 'A', inputB: 'B', outputAddress: 'C' },
      ['CMP', 'A ~ B'],
    ],
  ])('%s shows %j in a frame inset by 2', (_, element, shown) => {
    const svg = at(element);
    expect(texts(svg)).toEqual(shown);
    expect(attrs(all(svg, 'rect')[1]!, 'x', 'y', 'width', 'height', 'fill', 'stroke-width')).toEqual([
      '102',
      '50',
      '52',
      '34',
      'none',
      '1.5',
    ]);
  });

  test('the mnemonic and operand lines of a data instruction', () => {
    const svg = at({ type: 'move', source: 'A', destination: 'B' });
    expect(attrs(textAt(svg, 'MOV'), 'y', 'font-size', 'font-weight')).toEqual(['66', '10', '800']);
    expect(attrs(textAt(svg, 'A→B'), 'y', 'font-size', 'fill')).toEqual(['78', '7.5', 'var(--text-secondary)']);
  });
});

describe('one-shot and no-op', () => {
  test('a one-shot shows its address unclassed, so it stays grey while merely running', () => {
    const svg = at({ type: 'oneshot', address: 'I:0/5', edgeType: 'RISING' }, { isRunning: true });
    const address = textAt(svg, 'I:0/5');
    expect(attrs(address, 'class', 'y', 'font-weight', 'fill')).toEqual([null, '43', '700', 'var(--text-secondary)']);
    expect(all(svg, 'polyline')[0]!.getAttribute('points')).toBe('121,72 121,62 128,62 128,72 135,72');
    expect(textAt(svg, 'OSR').getAttribute('class')).toBe('element-label');
  });

  test.each<[string | undefined, string]>([
    ['', 'NOP'],
    [undefined, 'NOP'],
    ['spare', 'spare'],
  ])('a no-op with comment %j shows %s in a dashed muted frame', (comment, shown) => {
    const svg = at({ type: 'noop', comment });
    expect(texts(svg)).toEqual([shown]);
    expect(attrs(all(svg, 'rect')[1]!, 'stroke', 'stroke-dasharray')).toEqual(['var(--text-muted)', '3,2']);
  });
});

describe('compact branch', () => {
  const nested: LadderElement = { type: 'branch', id: 'inner', logic: 'AND', paths: [[no], [nc]] };

  test('two paths give a frame 88 high reaching below the 34-unit box, and no plate', () => {
    const svg = at(nested, { isRunning: true });
    expect(plateRects(svg)).toHaveLength(0);
    const group = plates(svg)[0]!;
    expect(group.getAttribute('class')).toBe('element-plate active');
    expect(group.hasAttribute('draggable')).toBe(false);
    const [frame, badge] = all(svg, 'rect');
    expect(attrs(frame!, 'x', 'y', 'width', 'height', 'stroke-dasharray')).toEqual(['96', '46', '64', '88', '5,3']);
    expect(attrs(badge!, 'x', 'y', 'width', 'height', 'fill')).toEqual([
      '114',
      '35',
      '28',
      '12',
      'var(--text-secondary)',
    ]);
    expect(all(svg, 'line').map((l) => nums(l, 'x1', 'y1', 'x2', 'y2'))).toEqual([
      [100, 50, 100, 130],
      [156, 50, 156, 130],
      [100, 70, 156, 70],
      [100, 110, 156, 110],
    ]);
    // The contents of a compact branch are not drawn.
    expect(texts(svg)).toEqual(['AND']);
  });

  test('it never changes colour with power flow', () => {
    const lit = at(nested, { isActive: true, isRunning: true });
    expect(all(lit, 'line').map((l) => l.getAttribute('stroke'))).toEqual(Array(4).fill('var(--wire-inactive)'));
  });
});

test('an element of a kind this version does not know draws nothing at all', () => {
  const svg = at({ type: 'pid', gain: 2 });
  expect(svg.children).toHaveLength(0);
});
