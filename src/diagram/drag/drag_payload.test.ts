import { describe, expect, test, vi } from 'vitest';
import type { LadderElement, Rung } from '../../core_facade/records';
import { handleRungDrop } from './drag_events';
import { dragPayloadText, readDrop, type DropData, type DropRequest } from './drag_payload';
import { moveTargetIndex } from './drop_zones';

describe('drag payload', () => {
  test('members in order, no white space', () => {
    expect(dragPayloadText({ fromRungIdx: 2, fromElIdx: 0 })).toBe('{"fromRungIdx":2,"fromElIdx":0}');
  });

  const move = (fromRungIdx: number, fromElIdx: number): DropRequest => ({
    kind: 'move',
    payload: { fromRungIdx, fromElIdx },
  });
  const tool = (toolId: string): DropRequest => ({ kind: 'tool', toolId });
  const none: DropRequest = { kind: 'none' };
  const cases: ReadonlyArray<[string, DropData, DropRequest, boolean]> = [
    ['diagram drag', { plainText: 'element', jsonText: '{"fromRungIdx":1,"fromElIdx":3}' }, move(1, 3), false],
    ['toolbar drag', { plainText: 'timer-ton', jsonText: '' }, tool('timer-ton'), false],
    [
      'payload wins over plain text',
      { plainText: 'coil-set', jsonText: '{"fromElIdx":0,"fromRungIdx":4}' },
      move(4, 0),
      false,
    ],
    [
      'malformed JSON from a diagram drag does nothing',
      { plainText: 'element', jsonText: '{"fromRungIdx":' },
      none,
      true,
    ],
    ['malformed JSON leaves foreign text to decide', { plainText: 'hello', jsonText: '{oops' }, tool('hello'), true],
    ['JSON word "element" is not parsed', { plainText: '', jsonText: 'element' }, none, false],
    ['not an object', { plainText: 'element', jsonText: '[1,2]' }, none, false],
    ['null', { plainText: 'element', jsonText: 'null' }, none, false],
    ['member missing', { plainText: 'element', jsonText: '{"fromRungIdx":1}' }, none, false],
    ['member not a number', { plainText: 'noop', jsonText: '{"fromRungIdx":"1","fromElIdx":2}' }, tool('noop'), false],
    [
      'extra members do not matter',
      { plainText: 'element', jsonText: '{"fromRungIdx":0,"fromElIdx":1,"x":true}' },
      move(0, 1),
      false,
    ],
    ['foreign text from another window', { plainText: 'some words', jsonText: '' }, tool('some words'), false],
    ['nothing at all', { plainText: '', jsonText: '' }, none, false],
  ];
  test.each(cases)('%s', (_name, data, request, parseFails) => {
    const reading = readDrop(data);
    expect(reading.request).toEqual(request);
    expect(reading.parseError !== undefined).toBe(parseFails);
    if (parseFails) expect(reading.parseError).toBeInstanceOf(SyntaxError);
  });
});

describe('move target zones', () => {
  const cases: ReadonlyArray<[string, number, number, number]> = [
    ['only element, left half', 1, 0.49, 0],
    ['only element, right half', 1, 0.51, 1],
    ['three elements: x 480 of the drawing is zone 2', 3, (480 - 60) / 840, 2],
    ['three elements: just before the zone edge at x 270', 3, (269.9 - 60) / 840, 0],
    ['three elements: on the zone edge at x 270', 3, (270 - 60) / 840, 1],
    ['right edge gives len, not len + 1', 3, 1, 3],
    ['left edge', 3, 0, 0],
    ['empty rung', 0, 0.7, 0],
  ];
  test.each(cases)('%s', (_name, len, fraction, index) => {
    expect(moveTargetIndex(len, fraction)).toBe(index);
  });
});

/** A drop event as the browser hands it: data by type, a pointer position, the target's box. */
function dropEvent(data: Record<string, string>, clientX: number, box = { left: 100, width: 420 }) {
  const preventDefault = vi.fn();
  const event = {
    preventDefault,
    clientX,
    currentTarget: {
      getBoundingClientRect: () => ({ ...box, right: box.left + box.width, top: 0, bottom: 50, height: 50 }),
    },
    dataTransfer: { getData: (type: string) => data[type] ?? '' },
  } as unknown as DragEvent;
  return { event, preventDefault };
}

describe('a drop on a rung', () => {
  const contact: LadderElement = { type: 'contact', contactType: 'NO', address: 'I:0/0' };
  // Two rungs of three instructions each; the drop lands on the second.
  const rungs: Rung[] = [0, 1].map((r) => ({ id: `r${r}`, enabled: true, series: [contact, contact, contact] }));
  const target = () => ({ rungIdx: 1, rungs, onDropElement: vi.fn(), onMoveElement: vi.fn() });

  test('a move measures the pointer on screen, at whatever scale the drawing is shown', () => {
    // The drop target is 420 pixels wide on screen (drawing at half size); x 480 of the drawing
    // lies 210 pixels in.
    const t = target();
    const { event, preventDefault } = dropEvent(
      { 'text/plain': 'element', 'application/json': '{"fromRungIdx":0,"fromElIdx":2}' },
      100 + 210,
    );
    handleRungDrop(t, event);
    expect(preventDefault).toHaveBeenCalled();
    expect(t.onMoveElement.mock.calls).toEqual([[0, 2, 1, 2]]);
    expect(t.onDropElement).not.toHaveBeenCalled();
  });

  test.each([
    ['a negative index', '{"fromRungIdx":0,"fromElIdx":-1}'],
    ['an index past the series', '{"fromRungIdx":0,"fromElIdx":3}'],
    ['a rung that is not drawn', '{"fromRungIdx":2,"fromElIdx":0}'],
    ['a fraction', '{"fromRungIdx":0,"fromElIdx":0.5}'],
    ['an index that a 32-bit conversion would wrap to 0', '{"fromRungIdx":0,"fromElIdx":4294967296}'],
  ])('a payload naming nothing drawn (%s) moves nothing and adds nothing', (_name, json) => {
    const t = target();
    handleRungDrop(t, dropEvent({ 'text/plain': 'contact-no', 'application/json': json }, 150).event);
    expect(t.onMoveElement).not.toHaveBeenCalled();
    expect(t.onDropElement).not.toHaveBeenCalled();
  });

  test('a tool drop reports the tool and the rung', () => {
    const t = target();
    handleRungDrop(t, dropEvent({ 'text/plain': 'contact-no' }, 150).event);
    expect(t.onDropElement.mock.calls).toEqual([['contact-no', 1]]);
    expect(t.onMoveElement).not.toHaveBeenCalled();
  });

  test('malformed JSON is logged with the parser error, and nothing happens for a diagram drag', () => {
    const t = target();
    const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    handleRungDrop(t, dropEvent({ 'text/plain': 'element', 'application/json': '{"fromRungIdx":1,' }, 150).event);
    expect(log).toHaveBeenCalledTimes(1);
    expect(log.mock.calls[0]![0]).toBe('Failed to parse element data');
    expect(log.mock.calls[0]![1]).toBeInstanceOf(SyntaxError);
    expect(t.onDropElement).not.toHaveBeenCalled();
    expect(t.onMoveElement).not.toHaveBeenCalled();
    log.mockRestore();
  });
});
