// @vitest-environment happy-dom
import { describe, expect, test, vi } from 'vitest';
import { h, render } from 'preact';
import type { EngineState } from '../core_facade/engine_state';
import type { BranchElement, DataValue, LadderElement, Series } from '../core_facade/records';
import { LadderCanvas } from './ladder_canvas';
import { branchDemo } from '../testing/branch_demo';
import {
  all,
  dots,
  num,
  nums,
  plateRects,
  plates,
  renderCanvas,
  rungGroup,
  texts,
  wires,
} from '../testing/drawing_probe';
import { engineState, runningDemoState, stoppedState } from '../testing/engine_states';
import { branch, coil, nc, no, programOf, rungOf } from '../testing/ladder_records';

const oneRung = (series: Series, state: EngineState = stoppedState) => renderCanvas(programOf([rungOf(series)]), state);
const running = (inputs: Record<string, DataValue> = {}, outputs: Record<string, DataValue> = {}) =>
  engineState({ running: true, inputs, outputs });

/** The frame rect of each top-level branch in a rung. */
const branchFrames = (root: Element) =>
  all(root, 'rect').filter((r) => r.getAttribute('fill') === 'rgba(255,255,255,0.25)');
/** [start, end] of each wire, in drawing order. */
const wireSpans = (root: Element) => wires(root).map((w) => nums(w, 'x1', 'x2'));

describe('the drawing frame', () => {
  test('root, definitions, background and rails', () => {
    const svg = renderCanvas(branchDemo, stoppedState);
    expect([svg.getAttribute('width'), svg.getAttribute('height'), svg.getAttribute('viewBox')]).toEqual([
      '100%',
      '696',
      '0 0 960 696',
    ]);
    expect(svg.style.maxWidth).toBe('960px');
    expect(svg.style.fontFamily).toContain('Segoe UI');

    const pattern = svg.querySelector('defs pattern#grid')!;
    expect([
      pattern.getAttribute('width'),
      pattern.getAttribute('height'),
      pattern.getAttribute('patternUnits'),
    ]).toEqual(['24', '24', 'userSpaceOnUse']);
    expect(nums(pattern.querySelector('circle')!, 'cx', 'cy', 'r')).toEqual([1, 1, 0.6]);
    const stops = all(svg, 'linearGradient#rail-grad stop').map((s) => [
      s.getAttribute('offset'),
      s.getAttribute('stop-color'),
    ]);
    expect(stops).toEqual([
      ['0%', '#0d1922'],
      ['40%', '#1a2634'],
      ['60%', '#243447'],
      ['100%', '#0d1922'],
    ]);

    const [background, grid] = Array.from(svg.children).filter((c) => c.tagName.toLowerCase() === 'rect');
    expect([...nums(background!, 'x', 'y', 'width', 'height'), background!.getAttribute('fill')]).toEqual([
      0,
      0,
      960,
      696,
      '#f0f2f4',
    ]);
    expect(grid!.getAttribute('fill')).toBe('url(#grid)');

    for (const [index, x, label] of [
      [0, 60, 'L1'],
      [1, 900, 'N'],
    ] as const) {
      const rail = Array.from(svg.children).filter((c) => c.tagName.toLowerCase() === 'g')[index]!;
      expect(nums(rail.querySelector('rect')!, 'x', 'y', 'width', 'height')).toEqual([x - 5, 0, 10, 696]);
      expect(rail.querySelector('rect')!.getAttribute('fill')).toBe('url(#rail-grad)');
      expect(nums(rail.querySelector('line')!, 'x1', 'y1', 'x2', 'y2')).toEqual([x - 4, 0, x - 4, 696]);
      const text = rail.querySelector('text')!;
      expect([text.textContent, num(text, 'x'), num(text, 'y'), text.getAttribute('letter-spacing')]).toEqual([
        label,
        x,
        14,
        '0.06em',
      ]);
    }
  });

  test('a program without rungs is 56 high and holds only background, grid and rails', () => {
    const svg = renderCanvas(programOf([]), stoppedState);
    expect(svg.getAttribute('height')).toBe('56');
    expect(Array.from(svg.children).map((c) => c.tagName.toLowerCase())).toEqual(['defs', 'rect', 'rect', 'g', 'g']);
    expect(texts(svg)).toEqual(['L1', 'N']);
  });
});

describe('worked positions on one rung', () => {
  // Plates reach 4 beyond the symbol box; branch frames 2 beyond the buses.
  test.each<[string, Series, number, number[][], number[][]]>([
    [
      'contact, coil',
      [no('A'), coil('Q')],
      100,
      [
        [312, 368],
        [592, 648],
      ],
      [],
    ],
    [
      'branch of paths 2 and 1, coil',
      [branch('OR', [no('A'), no('B')], [no('C')]), coil('Q')],
      160,
      [[662, 718]],
      [[165, 585]],
    ],
    [
      'contact, branch of two 2-paths, coil',
      [no('A'), branch('OR', [no('B'), no('C')], [no('D'), no('E')]), coil('Q')],
      160,
      [
        [200, 256],
        [704, 760],
      ],
      [[312, 648]],
    ],
    ['branch of three 1-paths', [branch('OR', [no('A')], [no('B')], [no('C')])], 220, [], [[200, 760]]],
  ])('%s', (_, series, bandHeight, symbols, branches) => {
    const group = rungGroup(oneRung(series), 0);
    expect(num(group.querySelector('rect')!, 'height')).toBe(bandHeight);
    const topLevelPlates = plateRects(group).filter(
      (r) => !branchFrames(group).some((f) => f.parentElement?.contains(r)),
    );
    expect(topLevelPlates.map((p) => [num(p, 'x') + 4, num(p, 'x') + num(p, 'width') - 4])).toEqual(symbols);
    expect(branchFrames(group).map((f) => [num(f, 'x') + 2, num(f, 'x') + num(f, 'width') - 2])).toEqual(branches);
  });
});

describe('rung bands', () => {
  test('painting order, geometry and the alternating fills by index', () => {
    const svg = renderCanvas(programOf([rungOf([], 'same'), rungOf([], 'same'), rungOf([], 'x')]), stoppedState);
    expect(svg.getAttribute('height')).toBe('356');
    const rows = [0, 1, 2].map((i) => {
      const group = rungGroup(svg, i);
      const [band, ...rest] = Array.from(group.children);
      return {
        band: [...nums(band!, 'x', 'y', 'width', 'height'), band!.getAttribute('fill')],
        order: rest.map((c) => c.tagName.toLowerCase()),
        number: texts(group),
      };
    });
    expect(rows).toEqual([
      {
        band: [64, 28, 832, 100, 'rgba(255,255,255,0.35)'],
        order: ['rect', 'text', 'line', 'rect', 'line'],
        number: ['1'],
      },
      {
        band: [64, 128, 832, 100, 'rgba(0,0,0,0.015)'],
        order: ['line', 'rect', 'text', 'line', 'rect', 'line'],
        number: ['2'],
      },
      {
        band: [64, 228, 832, 100, 'rgba(255,255,255,0.35)'],
        order: ['line', 'rect', 'text', 'line', 'rect', 'line'],
        number: ['3'],
      },
    ]);
  });

  test('separator, badge, number, stub and drop target of the second rung', () => {
    const group = rungGroup(renderCanvas(programOf([rungOf([]), rungOf([])]), stoppedState), 1);
    const [, separator, badge, number, stub, dropTarget] = Array.from(group.children);
    expect([...nums(separator!, 'x1', 'y1', 'x2', 'y2'), separator!.getAttribute('stroke')]).toEqual([
      64,
      128,
      896,
      128,
      'rgba(0,0,0,0.07)',
    ]);
    expect([...nums(badge!, 'x', 'y', 'width', 'height', 'rx', 'opacity'), badge!.getAttribute('fill')]).toEqual([
      8,
      168,
      28,
      20,
      3,
      0.88,
      'var(--rung-number-bg)',
    ]);
    expect([
      number!.getAttribute('class'),
      ...nums(number!, 'x', 'y'),
      number!.getAttribute('dominant-baseline'),
    ]).toEqual(['ladder-rung-number', 22, 179, 'middle']);
    expect([...nums(stub!, 'x1', 'y1', 'x2', 'y2', 'stroke-width'), stub!.getAttribute('stroke')]).toEqual([
      63,
      178,
      70,
      178,
      2,
      'var(--wire-inactive)',
    ]);
    expect([
      ...nums(dropTarget!, 'x', 'y', 'width', 'height'),
      dropTarget!.getAttribute('fill'),
      dropTarget!.getAttribute('pointer-events'),
    ]).toEqual([60, 128, 840, 100, 'transparent', 'all']);
  });

  test('the rail stub never shows power', () => {
    const stub = Array.from(rungGroup(oneRung([], running()), 0).children)[3]!;
    expect(stub.getAttribute('stroke')).toBe('var(--wire-inactive)');
  });
});

describe('layout edge cases', () => {
  test('an empty rung is 100 high with one wire from 70 to 896', () => {
    const group = rungGroup(oneRung([]), 0);
    expect(num(group.querySelector('rect')!, 'height')).toBe(100);
    expect(wireSpans(group)).toEqual([[70, 896]]);
    expect(dots(group)).toHaveLength(0);
  });

  test.each<[string, LadderElement, number]>([
    ['all-empty paths', branch('OR', [], []), 160],
    ['no paths', branch('AND'), 100],
  ])('a branch with %s still takes two slots', (_, element, height) => {
    const group = rungGroup(oneRung([element, coil('Q')]), 0);
    expect(num(group.querySelector('rect')!, 'height')).toBe(height);
    // S = 3, w = 210: the coil stands on slot 2.
    expect(plateRects(group).map((p) => num(p, 'x') + 32)).toEqual([690]);
  });

  test('a nested branch adds neither slots nor height', () => {
    const nested = branch('AND', [no('X')], [no('Y')], [no('Z')], [no('W')]);
    const group = rungGroup(oneRung([branch('OR', [no('A'), nested])]), 0);
    expect(num(group.querySelector('rect')!, 'height')).toBe(100);
    expect(branchFrames(group).map((f) => [num(f, 'x') + 2, num(f, 'x') + num(f, 'width') - 2])).toEqual([[200, 760]]);
  });

  test('fifteen slots make symbols overlap, unclamped', () => {
    const group = rungGroup(oneRung(Array.from({ length: 15 }, (_, i) => no(`I:${i}`))), 0);
    const centres = plateRects(group).map((p) => num(p, 'x') + 32);
    expect(centres.slice(0, 3)).toEqual([112.5, 165, 217.5]);
    expect(centres[1]! - centres[0]!).toBeLessThan(56);
  });

  test('an unknown kind draws no symbol but leaves its gap and a dot at its end', () => {
    const group = rungGroup(oneRung([{ type: 'pid' }, coil('Q')]), 0);
    expect(plates(group)).toHaveLength(1);
    expect(wireSpans(group)).toEqual([
      [70, 312],
      [368, 592],
      [648, 896],
    ]);
    expect(dots(group).map((d) => num(d, 'cx'))).toEqual([368, 648]);
  });

  test('a stored rung without a series, or a branch without paths, is drawn instead of failing', () => {
    const broken = { id: 'r', enabled: true } as unknown as ReturnType<typeof rungOf>;
    const svg = renderCanvas(programOf([broken, rungOf([{ type: 'branch', id: 'b', logic: 'OR' }])]), running());
    expect(svg.getAttribute('height')).toBe('256');
    expect(wireSpans(rungGroup(svg, 0))).toEqual([[70, 896]]);
  });
});

describe('top-level wiring and power flow', () => {
  test.each<[string, Series, EngineState, boolean[]]>([
    ['stopped: everything grey, even where contacts pass', [nc('A'), coil('Q')], stoppedState, [false, false, false]],
    ['running, NO open: only the lead-in', [no('A'), coil('Q')], running(), [true, false, false]],
    ['running, NC closed: all three', [nc('A'), coil('Q')], running(), [true, true, true]],
    [
      'a coil never interrupts: the wire after it lights',
      [coil('Q'), nc('A'), coil('R')],
      running(),
      [true, true, true, true],
    ],
    ['an AND branch without paths passes', [branch('AND'), coil('Q')], running(), [true, true, true]],
    ['an OR branch without paths blocks', [branch('OR'), coil('Q')], running(), [true, false, false]],
    [
      'a conditioned contact follows its value',
      [{ type: 'contact', contactType: 'NO', address: 'A', condition: { op: '>', value: 5 } }, coil('Q')],
      running({ A: 1 }),
      [true, true, true],
    ],
  ])('%s', (_, series, state, energised) => {
    const group = rungGroup(oneRung(series, state), 0);
    const topWires = wires(group);
    expect(topWires.map((w) => w.getAttribute('stroke') === 'var(--wire-active)')).toEqual(energised);
    expect(topWires.map((w) => num(w, 'stroke-width'))).toEqual(energised.map((on) => (on ? 2.5 : 2)));
    const topDots = dots(group).filter((d) => d.getAttribute('r') === '2.5');
    expect(topDots.map((d) => d.getAttribute('fill') === 'var(--wire-active)')).toEqual(energised.slice(1));
  });

  test('an empty rung lights its one wire while running, with the glow and transition', () => {
    const [wire] = wires(rungGroup(oneRung([], running()), 0));
    expect([wire!.getAttribute('stroke'), wire!.getAttribute('stroke-linecap')]).toEqual([
      'var(--wire-active)',
      'round',
    ]);
    expect(wire!.getAttribute('style')).toContain('drop-shadow(0 0 3px var(--success-glow))');
    expect(wire!.getAttribute('style')).toContain('stroke 0.2s ease, filter 0.2s ease');
  });

  test('after the engine stops a coil whose output is still on stays lit while wires go grey', () => {
    const group = rungGroup(oneRung([no('A'), coil('Q')], engineState({ running: false, outputs: { Q: true } })), 0);
    expect(plates(group).map((p) => p.getAttribute('class'))).toEqual(['element-plate', 'element-plate active']);
    expect(wires(group).every((w) => w.getAttribute('stroke') === 'var(--wire-inactive)')).toBe(true);
  });
});

describe('top-level branches', () => {
  const demoRung = (i: number, state: EngineState) => rungGroup(renderCanvas(branchDemo, state), i);
  const busStrokes = (group: Element) =>
    all(group, 'line')
      .filter((l) => l.getAttribute('x1') === l.getAttribute('x2') && l.getAttribute('stroke-width') === '3')
      .map((l) => l.getAttribute('stroke'));
  const badge = (group: Element) => all(group, 'rect').find((r) => r.getAttribute('width') === '36')!;
  const pathNumbers = (group: Element) => all(group, 'text').filter((t) => t.getAttribute('font-size') === '7');

  test('frame, badge, buses, path numbers and stubs of the three-path OR of the demonstration', () => {
    const group = demoRung(1, stoppedState);
    // Rung 2: C = 238, S = 4, w = 168; paths 60 apart from Y0 = 148; buses at A = 312, B = 816.
    const [frame] = branchFrames(group);
    expect([
      ...nums(frame!, 'x', 'y', 'width', 'height', 'stroke-width', 'rx'),
      frame!.getAttribute('stroke-dasharray'),
    ]).toEqual([310, 144, 508, 188, 0.75, 3, '5,3']);
    expect([...nums(badge(group), 'x', 'y', 'height', 'rx', 'opacity'), badge(group).getAttribute('fill')]).toEqual([
      546,
      132,
      12,
      6,
      0.85,
      'var(--text-secondary)',
    ]);
    const logic = all(group, 'text').find((t) => t.textContent === 'OR')!;
    expect([...nums(logic, 'x', 'y'), logic.getAttribute('fill'), logic.getAttribute('letter-spacing')]).toEqual([
      564,
      141,
      '#ffffff',
      '0.04em',
    ]);
    const buses = all(group, 'line').filter((l) => l.getAttribute('stroke-width') === '3');
    expect(buses.map((b) => nums(b, 'x1', 'y1', 'x2', 'y2'))).toEqual([
      [312, 148, 312, 328],
      [816, 148, 816, 328],
    ]);
    expect(pathNumbers(group).map((t) => [t.textContent, num(t, 'x'), num(t, 'y')])).toEqual([
      ['1', 317, 158],
      ['2', 317, 218],
      ['3', 317, 278],
    ]);
    const stubs = all(group, 'line').filter(
      (l) => l.getAttribute('stroke-width') === '2' && Math.abs(num(l, 'x2') - num(l, 'x1')) === 6,
    );
    expect(stubs.map((s) => nums(s, 'x1', 'y1', 'x2'))).toEqual([
      [312, 178, 318],
      [810, 178, 816],
      [312, 238, 318],
      [810, 238, 816],
      [312, 298, 318],
      [810, 298, 816],
    ]);
  });

  test('paths spread their elements evenly by count, dots only between elements, radius 2', () => {
    const group = demoRung(1, stoppedState);
    // Path 2 of rung 2 holds three elements between x 318 and 810: D = 123.
    const inPath = (x: number) => x > 312 && x < 816;
    const pathPlates = plateRects(group).filter((p) => num(p, 'y') === 238 - 21 && inPath(num(p, 'x')));
    expect(pathPlates.map((p) => num(p, 'x') + 32)).toEqual([441, 564, 687]);
    const pathDots = dots(group).filter((d) => num(d, 'cy') === 238 && inPath(num(d, 'cx')));
    expect(pathDots.map((d) => [num(d, 'cx'), num(d, 'r')])).toEqual([
      [469, 2],
      [592, 2],
    ]);
    const pathWires = wires(group).filter((w) => num(w, 'y1') === 238 && inPath(num(w, 'x1')));
    expect(pathWires.map((w) => nums(w, 'x1', 'x2'))).toEqual([
      [318, 413],
      [469, 536],
      [592, 659],
      [715, 810],
    ]);
    // The top-level dot after the branch has radius 2.5, at its right bus.
    expect(
      dots(group)
        .filter((d) => d.getAttribute('r') === '2.5')
        .map((d) => num(d, 'cx')),
    ).toEqual([256, 816]);
  });

  test('running demonstration: live path, badge and buses green; others grey', () => {
    const group = demoRung(1, runningDemoState);
    expect(busStrokes(group)).toEqual(['var(--wire-active)', 'var(--wire-active)']);
    expect(badge(group).getAttribute('fill')).toBe('var(--success)');
    expect(pathNumbers(group).map((t) => t.getAttribute('fill'))).toEqual([
      'var(--success)',
      'rgba(0,0,0,0.28)',
      'rgba(0,0,0,0.28)',
    ]);
    const pathWireColours = (y: number) =>
      wires(group)
        .filter((w) => num(w, 'y1') === y && num(w, 'x1') >= 318 && num(w, 'x2') <= 810)
        .map((w) => w.getAttribute('stroke'));
    expect(new Set(pathWireColours(178))).toEqual(new Set(['var(--wire-active)']));
    expect(new Set(pathWireColours(238))).toEqual(new Set(['var(--wire-inactive)']));
  });

  test('a branch that power does not reach stays grey even where its own paths would pass', () => {
    // Rung 4 with I:0/9 open: the OR branch's counter path (NC I:1/1) would pass.
    const group = demoRung(3, engineState({ running: true }));
    expect(busStrokes(group)).toEqual(['var(--wire-inactive)', 'var(--wire-inactive)']);
    expect(badge(group).getAttribute('fill')).toBe('var(--text-secondary)');
    expect(pathNumbers(group).map((t) => t.getAttribute('fill'))).toEqual(['rgba(0,0,0,0.28)', 'rgba(0,0,0,0.28)']);
    const inBranch = wires(group).filter((w) => num(w, 'y1') !== 588);
    expect(inBranch.every((w) => w.getAttribute('stroke') === 'var(--wire-inactive)')).toBe(true);
    // The NC contact inside still shows its own state.
    const ncPlate = plates(group).find((p) => texts(p).includes('I:1/1'))!;
    expect(ncPlate.getAttribute('class')).toBe('element-plate active');
  });

  test('a timer and a counter in two paths overlap: boxes by 4, plates by 12', () => {
    const group = demoRung(3, stoppedState);
    const tall = plateRects(group).filter((p) => num(p, 'height') === 72);
    const [upper, lower] = tall.map((p) => [num(p, 'y') + 4, num(p, 'y') + 68]);
    expect(upper![1]! - lower![0]!).toBe(4);
    expect(num(tall[0]!, 'y') + 72 - num(tall[1]!, 'y')).toBe(12);
  });
});

describe('clicks', () => {
  const click = (element: Element) => element.dispatchEvent(new MouseEvent('click', { bubbles: true }));

  test('a top-level symbol reports its rung, index and record; a nested one the enclosing branch index', () => {
    const onElementClick = vi.fn();
    const svg = renderCanvas(branchDemo, stoppedState, onElementClick);
    click(plateRects(rungGroup(svg, 0))[1]!);
    const nestedNc = plates(rungGroup(svg, 1)).find((p) => texts(p).includes('I:0/3'))!;
    click(nestedNc.querySelector('line')!);
    expect(onElementClick.mock.calls).toEqual([
      [0, 1, branchDemo.rungs[0]!.series[1]],
      [1, 1, (branchDemo.rungs[1]!.series[1] as BranchElement).paths[1]![0]],
    ]);
  });

  test('a compact branch reports its own record; bands, wires and branch frames report nothing', () => {
    const onElementClick = vi.fn();
    const inner = branch('AND', [no('X')]);
    const svg = renderCanvas(programOf([rungOf([branch('OR', [inner])])]), stoppedState, onElementClick);
    const group = rungGroup(svg, 0);
    click(group.querySelector('rect')!);
    click(wires(group)[0]!);
    click(branchFrames(group)[0]!);
    expect(onElementClick).not.toHaveBeenCalled();
    click(plates(group)[0]!.querySelector('rect')!);
    expect(onElementClick.mock.calls).toEqual([[0, 0, inner]]);
  });
});

describe('redraw on state updates', () => {
  const inputAddresses = [
    'I:0/0',
    'I:0/1',
    'I:0/2',
    'I:0/3',
    'I:0/4',
    'I:0/5',
    'I:0/6',
    'I:0/7',
    'I:0/8',
    'I:0/9',
    'I:1/0',
    'I:1/1',
  ];
  const outputAddresses = ['Q:0/0', 'Q:0/1', 'Q:0/2', 'Q:0/3', 'Q:0/4', 'Q:0/5'];

  // Declarations of an updated style attribute may come in another order than a fresh one's.
  const markup = (html: string) =>
    html.replace(
      /style="([^"]*)"/g,
      (_, css: string) =>
        `style="${css
          .split(';')
          .map((d) => d.trim())
          .filter(Boolean)
          .sort()
          .join('; ')}"`,
    );

  test('after any sequence of scans the drawing equals a fresh drawing of the last state', () => {
    // A seeded generator keeps the sequence reproducible.
    let seed = 12345;
    const random = () => (seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) / 2 ** 32;
    const pick = (addresses: string[]) =>
      Object.fromEntries(addresses.filter(() => random() < 0.3).map((a) => [a, random() < 0.2 ? 2 : true]));
    const container = document.createElement('div');
    for (let scan = 0; scan < 40; scan++) {
      const state = engineState({
        running: random() < 0.8,
        cycle: scan,
        inputs: pick(inputAddresses),
        outputs: pick(outputAddresses),
      });
      render(h(LadderCanvas, { program: branchDemo, engineState: state }), container);
      expect(markup(container.innerHTML)).toBe(markup(renderCanvas(branchDemo, state).outerHTML));
    }
  }, 30_000);

  test('rungs whose displayed power did not change keep their elements; changed rungs update in place', () => {
    const container = document.createElement('div');
    const draw = (state: EngineState, onElementClick?: () => void) =>
      render(h(LadderCanvas, { program: branchDemo, engineState: state, onElementClick }), container);
    draw(runningDemoState, () => undefined);
    const svg = container.querySelector('svg')!;
    const before = [0, 1, 2, 3].map((i) => plateRects(rungGroup(svg, i)));
    // Next scan: only I:0/0 drops, which rung 1 alone reads; the parent passes fresh callbacks too.
    draw(
      engineState({
        running: true,
        inputs: { 'I:0/1': true, 'I:0/2': true, 'I:0/6': true, 'I:0/9': true },
        outputs: { 'Q:0/0': true, 'Q:0/5': true },
      }),
      () => undefined,
    );
    const after = [0, 1, 2, 3].map((i) => plateRects(rungGroup(svg, i)));
    after.forEach((rects, i) => rects.forEach((rect, j) => expect(rect).toBe(before[i]![j])));
    expect(plateRects(rungGroup(svg, 0)).length).toBe(2);
    expect(wires(rungGroup(svg, 0)).map((w) => w.getAttribute('stroke'))).toEqual([
      'var(--wire-active)',
      'var(--wire-inactive)',
      'var(--wire-inactive)',
    ]);
  });

  test('the newest click handler is used even when the rung did not redraw', () => {
    const container = document.createElement('div');
    const first = vi.fn();
    const second = vi.fn();
    render(h(LadderCanvas, { program: branchDemo, engineState: stoppedState, onElementClick: first }), container);
    render(h(LadderCanvas, { program: branchDemo, engineState: stoppedState, onElementClick: second }), container);
    plateRects(container.querySelector('svg')!)[0]!.dispatchEvent(new MouseEvent('click', { bubbles: true }));
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledTimes(1);
  });
});
