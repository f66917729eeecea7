// @vitest-environment happy-dom
import { describe, expect, test } from 'vitest';
import type { LadderProgram } from '../core_facade/records';
import { all, num, renderCanvas, rungGroup, texts } from '../testing/drawing_probe';
import { stoppedState } from '../testing/engine_states';
import { coil, no, programOf, rungOf } from '../testing/ladder_records';

const bare: LadderProgram = programOf([
  rungOf([no('I:0/0'), coil('Q:0/0')], 'r1'),
  rungOf([no('I:0/1'), coil('Q:0/1')], 'r2'),
]);

/** The markup of a rung group with the attributes that place it. */
const markup = (svg: SVGSVGElement, i: number) => rungGroup(svg, i).outerHTML;

describe('comments, names and the enabled switch in the drawing', () => {
  test('a comment adds a band above its rung only; the rungs below move down by the band', () => {
    const plain = renderCanvas(bare, stoppedState);
    const plainFirst = markup(plain, 0);
    const commented: LadderProgram = {
      ...bare,
      rungs: [bare.rungs[0]!, { ...bare.rungs[1]!, comment: 'Stops the belt\nwhen the guard opens\nthird line' }],
    };
    const svg = renderCanvas(commented, stoppedState);
    expect(markup(svg, 0)).toBe(plainFirst);
    expect(all(plain, '.rung-comment-band')).toHaveLength(0);

    const band = rungGroup(svg, 1).querySelector('.rung-comment-band')!;
    expect(band.querySelector('title')!.textContent).toBe('Stops the belt\nwhen the guard opens\nthird line');
    expect(all(band, '.rung-comment-line').map((t) => t.textContent)).toEqual([
      'Stops the belt',
      'when the guard opens…',
    ]);
    // Clipped to the rung's width, over the band's top.
    expect([num(band, 'x'), num(band, 'width'), num(band, 'y'), num(band, 'height')]).toEqual([64, 832, 128, 40]);
    expect(num(svg, 'height') - num(plain, 'height')).toBe(40);
    // The badge sits on the instructions' centre line, 50 below the comment band.
    const badge = rungGroup(svg, 1).querySelector('.ladder-rung-number')!;
    expect(num(badge, 'y')).toBe(128 + 40 + 50 + 1);
  });

  test('a name is drawn above the address of contacts and coils that have one; others are drawn as before', () => {
    const plain = renderCanvas(bare, stoppedState);
    const named = renderCanvas(
      {
        ...bare,
        symbols: [
          { address: 'I:0/0', name: 'START_PB', description: 'Start push button' },
          { address: 'Q:0/1', name: '', description: 'only described' },
        ],
      },
      stoppedState,
    );
    expect(all(named, '.element-symbol-name').map((t) => t.textContent)).toEqual(['START_PB']);
    expect(texts(rungGroup(named, 0))).toContain('I:0/0');
    expect(markup(named, 1)).toBe(markup(plain, 1));
  });

  test('a disabled rung is dimmed, an enabled one carries no opacity', () => {
    const svg = renderCanvas({ ...bare, rungs: [bare.rungs[0]!, { ...bare.rungs[1]!, enabled: false }] }, stoppedState);
    expect(rungGroup(svg, 0).getAttribute('opacity')).toBeNull();
    expect(rungGroup(svg, 1).getAttribute('opacity')).toBe('0.45');
  });
});
