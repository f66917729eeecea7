// @vitest-environment happy-dom
import { describe, expect, test, vi } from 'vitest';
import { h, render } from 'preact';
import { useState } from 'preact/hooks';
import { act } from 'preact/test-utils';
import type { LadderElement } from '../core_facade/records';
import { ConfigPanel } from './config_panel';
import { listEntryValue, numberEntryValue } from './config_panel_fields';

/** The panel as the frame holds it: every update becomes the element shown next. */
function mountPanel(start: LadderElement) {
  const updates: LadderElement[] = [];
  const onDelete = vi.fn();
  const onClose = vi.fn();
  function Frame() {
    const [element, setElement] = useState(start);
    return h(ConfigPanel, {
      element,
      onUpdate: (next: LadderElement) => {
        updates.push(next);
        setElement(next);
      },
      onDelete,
      onClose,
    });
  }
  const root = document.createElement('div');
  document.body.replaceChildren(root);
  void act(() => render(h(Frame, null), root));
  const control = (id: string) => {
    const found = root.querySelector<HTMLInputElement | HTMLSelectElement>(`#${id}`);
    if (found === null) throw new Error(`no control #${id}`);
    return found;
  };
  const last = () => updates[updates.length - 1]!;
  return {
    root,
    updates,
    last,
    onDelete,
    onClose,
    control,
    type(id: string, text: string) {
      const input = control(id);
      // Each event settles before the next, as between a user's keystrokes.
      void act(() => {
        input.value = text;
        input.dispatchEvent(new Event('input', { bubbles: true }));
      });
    },
    pick(id: string, value: string) {
      const select = control(id);
      void act(() => {
        select.value = value;
        select.dispatchEvent(new Event('change', { bubbles: true }));
      });
    },
  };
}

const contact: LadderElement = { type: 'contact', contactType: 'NO', address: 'I:0/0', edgeType: 'RISING' };
const conditioned: LadderElement = {
  type: 'contact',
  contactType: 'NO',
  address: 'I:0/0',
  condition: { op: '>', value: 5 },
};
const rto: LadderElement = {
  type: 'timer',
  timerType: 'RTO',
  instanceId: 'T4:0',
  preset: 1000,
  accumulated: 250,
  resetAddress: 'I:0/9',
};
const coil: LadderElement = { type: 'coil', coilType: 'OTE', address: 'Q:0/0' };
const noop: LadderElement = { type: 'noop', comment: 'section' };
const gate: LadderElement = { type: 'gate', gateType: 'AND', inputs: ['I:0/0'], outputAddress: 'Q:0/1' };
const branch: LadderElement = { type: 'branch', id: 'branch-1', logic: 'OR', paths: [[contact], [coil]] };
const counter: LadderElement = { type: 'counter', counterType: 'CTU', instanceId: 'C5:0', preset: 3, current: 2 };

type Step = (panel: ReturnType<typeof mountPanel>) => void;

describe('one change, one new record', () => {
  // [case, element, change, record handed to onUpdate (member order checked too)]
  const cases: ReadonlyArray<[string, LadderElement, Step, LadderElement]> = [
    [
      'edge detection "None" removes the member',
      contact,
      (p) => p.pick('edgeType', 'None'),
      { type: 'contact', contactType: 'NO', address: 'I:0/0' },
    ],
    [
      'an edge set for the first time comes after all other members',
      conditioned,
      (p) => p.pick('edgeType', 'BOTH'),
      { type: 'contact', contactType: 'NO', address: 'I:0/0', condition: { op: '>', value: 5 }, edgeType: 'BOTH' },
    ],
    [
      'the contact type changes and the condition stays',
      conditioned,
      (p) => p.pick('contactType', 'NC'),
      { type: 'contact', contactType: 'NC', address: 'I:0/0', condition: { op: '>', value: 5 } },
    ],
    [
      'a condition field replaces one member of a copied condition',
      conditioned,
      (p) => p.pick('op', '<='),
      { type: 'contact', contactType: 'NO', address: 'I:0/0', condition: { op: '<=', value: 5 } },
    ],
    ['clearing the no-op comment removes it', noop, (p) => p.type('noopComment', ''), { type: 'noop' }],
    [
      'a first comment is added',
      { type: 'noop' },
      (p) => p.type('noopComment', ' x '),
      { type: 'noop', comment: ' x ' },
    ],
    [
      'clearing the RTO reset address stores ""',
      rto,
      (p) => p.type('timerResetAddr', ''),
      { ...rto, resetAddress: '' },
    ],
    ['text is stored untrimmed', rto, (p) => p.type('instanceId', '  T4:1 '), { ...rto, instanceId: '  T4:1 ' }],
    [
      'list fields trim and drop empty pieces',
      gate,
      (p) => p.type('inputs', ' I:0/1 ,, I:0/2, '),
      { type: 'gate', gateType: 'AND', inputs: ['I:0/1', 'I:0/2'], outputAddress: 'Q:0/1' },
    ],
    ['an unreadable number stores 0', rto, (p) => p.type('preset', '12abc'), { ...rto, preset: 0 }],
    ['an empty number stores 0', rto, (p) => p.type('preset', ''), { ...rto, preset: 0 }],
    ['a number with sign, fraction and exponent', rto, (p) => p.type('preset', '-1.5e2'), { ...rto, preset: -150 }],
    [
      'switching RTO to TON keeps the reset address',
      rto,
      (p) => p.pick('timerType', 'TON'),
      { ...rto, timerType: 'TON' },
    ],
    [
      'typing into a coil without value adds it last',
      coil,
      (p) => p.type('value', '7'),
      { type: 'coil', coilType: 'OTE', address: 'Q:0/0', value: 7 },
    ],
    [
      'a coil type outside the options is replaced only when picked',
      coil,
      (p) => p.pick('coilType', 'SET'),
      { ...coil, coilType: 'SET' },
    ],
    ['the branch id changes alone', branch, (p) => p.type('branchId', 'main'), { ...branch, id: 'main' }],
    ['a counter keeps its current count', counter, (p) => p.type('preset', '10'), { ...counter, preset: 10 }],
  ];
  test.each(cases)('%s', (_name, element, change, expected) => {
    const panel = mountPanel(element);
    change(panel);
    expect(panel.updates).toHaveLength(1);
    expect(panel.last()).toEqual(expected);
    expect(Object.keys(panel.last())).toEqual(Object.keys(expected));
  });

  test('members no field shows travel by reference', () => {
    const panel = mountPanel(branch);
    panel.pick('logic', 'AND');
    expect((panel.last() as typeof branch & { paths: unknown }).paths).toBe((branch as { paths: unknown }).paths);
  });
});

describe('what the fields show', () => {
  test('absent members: edge "None", coil value 0, reset address and comment empty', () => {
    const p1 = mountPanel({ type: 'contact', contactType: 'NO', address: 'I:0/0' });
    expect(p1.control('edgeType').value).toBe('None');
    const p2 = mountPanel(coil);
    expect(p2.control('value').value).toBe('0');
    // A coil type outside the options selects nothing.
    expect((p2.control('coilType') as HTMLSelectElement).selectedIndex).toBe(-1);
    expect(mountPanel({ ...coil, value: true }).control('value').value).toBe('1');
    const p3 = mountPanel({ type: 'counter', counterType: 'CTU', instanceId: 'C', preset: 1 });
    expect(p3.control('resetAddress').value).toBe('');
    const p4 = mountPanel({ type: 'noop' });
    expect(p4.control('noopComment').value).toBe('');
  });

  test('switching RTO to TON hides the reset field', () => {
    const panel = mountPanel(rto);
    expect(panel.root.querySelector('#timerResetAddr')).not.toBeNull();
    panel.pick('timerType', 'TON');
    expect(panel.root.querySelector('#timerResetAddr')).toBeNull();
  });

  test('a list shows joined by a bare comma once the field is left', () => {
    const panel = mountPanel(gate);
    const input = panel.control('inputs');
    input.focus();
    panel.type('inputs', 'I:0/1, I:0/2,');
    // While typing, the comma just typed stays.
    expect(input.value).toBe('I:0/1, I:0/2,');
    void act(() => input.blur());
    expect(input.value).toBe('I:0/1,I:0/2');
  });

  test('an unreadable number shows 0 once the field is left', () => {
    const panel = mountPanel(rto);
    const input = panel.control('preset');
    input.focus();
    panel.type('preset', '');
    void act(() => input.blur());
    expect(input.value).toBe('0');
  });

  test('a contact without condition shows only its basic group', () => {
    const groups = (element: LadderElement) =>
      Array.from(mountPanel(element).root.querySelectorAll('.config-group-header')).map((g) => g.textContent);
    expect(groups(contact)).toEqual(['Basic Configuration']);
    expect(groups(conditioned)).toEqual(['Basic Configuration', 'Comparison Condition']);
  });

  test('two changes in different fields both reach the record', () => {
    const panel = mountPanel(rto);
    panel.type('instanceId', 'T9');
    panel.type('preset', '500');
    expect(panel.last()).toEqual({ ...rto, instanceId: 'T9', preset: 500 });
  });
});

describe('header, form and footer', () => {
  // [element, heading, groups, fields as label|id|name|placeholder]
  const editors: ReadonlyArray<[LadderElement, string, string[], string[]]> = [
    [
      conditioned,
      'Edit CONTACT',
      ['Basic Configuration', 'Comparison Condition'],
      [
        'Contact Type|contactType|contactType|',
        'Address|address|address|',
        'Edge Detection|edgeType|edgeType|',
        'Operator|op||',
        'Value|value||',
      ],
    ],
    [
      coil,
      'Edit COIL',
      ['Coil Settings'],
      ['Coil Type|coilType|coilType|', 'Address|address|address|', 'Target Value|value|value|'],
    ],
    [
      rto,
      'Edit TIMER',
      ['Timer Settings'],
      [
        'Timer Type|timerType|timerType|',
        'Instance ID|instanceId|instanceId|',
        'Preset (ms)|preset|preset|',
        'Reset Address|timerResetAddr|resetAddress|Address to reset this timer',
      ],
    ],
    [
      counter,
      'Edit COUNTER',
      ['Counter Settings'],
      [
        'Counter Type|counterType|counterType|',
        'Instance ID|instanceId|instanceId|',
        'Preset|preset|preset|',
        'Reset Address|resetAddress|resetAddress|',
      ],
    ],
    [
      gate,
      'Edit GATE',
      ['Gate Settings'],
      [
        'Gate Type|gateType|gateType|',
        'Inputs (comma separated)|inputs|inputs|',
        'Output Address|outputAddress|outputAddress|',
      ],
    ],
    [branch, 'Edit BRANCH', ['Branch Settings'], ['Branch ID|branchId|id|', 'Logic|logic|logic|']],
    [
      { type: 'math', operator: 'ADD', inputA: 'N7:0', inputB: 'N7:1', outputAddress: 'N7:2' },
      'Edit MATH',
      ['Math Settings'],
      [
        'Operator|operator|operator|',
        'Input A Address|inputA|inputA|',
        'Input B Address|inputB|inputB|',
        'Output Address|outputAddress|outputAddress|',
      ],
    ],
    [
      { type: 'oneshot', address: 'I:0/0', edgeType: 'RISING' },
      'Edit ONESHOT',
      ['One-Shot Settings'],
      ['Address|osAddress|address|', 'Edge Type|edgeType|edgeType|'],
    ],
    [
      { type: 'move', source: 'N7:0', destination: 'N7:1' },
      'Edit MOVE',
      ['Move Settings'],
      ['Source Address|moveSource|source|', 'Destination Address|moveDest|destination|'],
    ],
    [
      { type: 'scale', inputAddress: 'N7:0', destination: 'N7:1', inMin: 0, inMax: 1, outMin: 0, outMax: 100 },
      'Edit SCALE',
      ['Scale Settings', 'Input Range', 'Output Range'],
      [
        'Input Address|scaleInAddr|inputAddress|',
        'Destination Address|scaleDest|destination|',
        'Min|inMin|inMin|',
        'Max|inMax|inMax|',
        'Min|outMin|outMin|',
        'Max|outMax|outMax|',
      ],
    ],
    [
      { type: 'compare', op: '==', inputA: 'a', inputB: 'b', outputAddress: 'c' },
      'Edit COMPARE',
      ['Compare Settings'],
      [
        'Operator|cmpOp||',
        'Input A|cmpInputA|inputA|',
        'Input B|cmpInputB|inputB|',
        'Output Address|cmpOutAddr|outputAddress|',
      ],
    ],
    [noop, 'Edit NOOP', ['NoOp Settings'], ['Comment (optional)|noopComment|comment|e.g. Section separator']],
    [{ type: 'relay' }, 'Edit RELAY', [], []],
  ];
  test.each(editors)('%o', (element, heading, groups, fields) => {
    const { root } = mountPanel(element);
    expect(root.querySelector('.config-panel-header h3')!.textContent).toBe(heading);
    expect(Array.from(root.querySelectorAll('.config-group-header')).map((g) => g.textContent)).toEqual(groups);
    const shown = Array.from(root.querySelectorAll('.config-field')).map((field) => {
      const label = field.querySelector('label')!;
      const control = field.querySelector('input, select')!;
      expect(label.getAttribute('for')).toBe(control.id);
      return [
        label.textContent,
        control.id,
        control.getAttribute('name') ?? '',
        control.getAttribute('placeholder') ?? '',
      ].join('|');
    });
    expect(shown).toEqual(fields);
  });

  test('the scale ranges are groups inside the settings group', () => {
    const { root } = mountPanel({
      type: 'scale',
      inputAddress: 'a',
      destination: 'b',
      inMin: 0,
      inMax: 1,
      outMin: 0,
      outMax: 1,
    });
    const nested = root.querySelectorAll('.config-group .config-group-content > .config-group > .config-group-header');
    expect(Array.from(nested).map((g) => g.textContent)).toEqual(['Input Range', 'Output Range']);
  });

  test('option values and texts of the edge choice', () => {
    const { control } = mountPanel(contact);
    const options = Array.from((control('edgeType') as HTMLSelectElement).options).map(
      (o) => `${o.value}/${o.textContent}`,
    );
    expect(options).toEqual(['None/None', 'RISING/Rising Edge', 'FALLING/Falling Edge', 'BOTH/Both Edges']);
  });

  test('"×" and "Close" close, "Delete" deletes', () => {
    const panel = mountPanel(coil);
    const button = (text: string) =>
      Array.from(panel.root.querySelectorAll('button')).find((b) => b.textContent === text)!;
    expect(button('×').className).toBe('btn-close');
    expect(button('Delete').className).toBe('btn btn-danger');
    button('×').click();
    button('Close').click();
    button('Delete').click();
    expect(panel.onClose).toHaveBeenCalledTimes(2);
    expect(panel.onDelete).toHaveBeenCalledTimes(1);
    expect(panel.updates).toEqual([]);
  });
});

describe('entry rules', () => {
  test.each([
    ['42', 42],
    [' -3.5 ', -3.5],
    ['+.5', 0.5],
    ['1e3', 1000],
    ['2E-2', 0.02],
    ['', 0],
    ['-', 0],
    ['1e', 0],
    ['0x10', 0],
    ['Infinity', 0],
    ['1e999', 0],
    ['1,5', 0],
  ] as const)('number %j stores %j', (entry, value) => {
    expect(numberEntryValue(entry)).toBe(value);
  });

  test.each([
    ['I:0/0, I:0/1', ['I:0/0', 'I:0/1']],
    ['a,', ['a']],
    [' , ,', []],
    ['b, a ,b', ['b', 'a', 'b']],
    ['', []],
  ] as const)('list %j stores %j', (entry, list) => {
    expect(listEntryValue(entry)).toEqual(list);
  });
});
