import { describe, expect, it } from 'vitest';
import type { TimerStatus } from '../../core_facade/core';
import type { CounterState, InputPoint, MemoryCell, OutputPoint, TimerState } from '../../core_facade/engine_state';
import type { LadderElement, LadderProgram } from '../../core_facade/records';
import { coil, no } from '../../testing/ladder_records';
import { drawerRows, formatValue, parseDataValue, type DrawerRow } from './drawer_rows';
import { programAddresses } from './program_addresses';

const timer = (instanceId: string, preset: number): LadderElement => ({
  type: 'timer',
  timerType: 'TON',
  instanceId,
  preset,
  accumulated: 0,
});
const counter = (instanceId: string, counterType: string, preset: number): LadderElement => ({
  type: 'counter',
  counterType,
  instanceId,
  preset,
});

const programOf = (...series: LadderElement[][]): LadderProgram => ({
  name: 'Rows',
  cycleTime: 100,
  rungs: series.map((elements, i) => ({ id: `r${i}`, enabled: true, series: elements })),
});

const emptyState = {
  inputs: new Map<string, InputPoint>(),
  outputs: new Map<string, OutputPoint>(),
  memory: new Map<string, MemoryCell>(),
  timers: new Map<string, TimerState>(),
  counters: new Map<string, CounterState>(),
};

const noStatus = (): TimerStatus | undefined => undefined;

/** Each row as one short line: the group headings, then each row's shown texts. */
const lines = (rows: readonly DrawerRow[]): string[] =>
  rows.map((row) => {
    const { kind, key: _key, ...shown } = row;
    return kind === 'heading' ? `# ${row.group}` : Object.values(shown).join(' ');
  });

describe('drawerRows', () => {
  it.each([
    {
      what: 'groups a program by the table each address lives in, addresses in reading order',
      program: programOf(
        [no('I:0/10'), no('I:0/2'), no('Q:0/0'), coil('Q:0/0')],
        [
          {
            type: 'branch',
            id: 'b',
            logic: 'OR',
            paths: [[no('I:1/0')], [{ ...no('I:0/9'), condition: { op: '>', value: 5 } }]],
          },
          { type: 'math', operator: 'ADD', inputA: 'N7:1', inputB: 'N7:0', outputAddress: 'Q:0/0' },
          { type: 'move', source: 'N7:0', destination: 'N7:2' },
          coil('Q:0/1'),
        ],
      ),
      state: emptyState,
      expected: [
        '# Inputs',
        'I:0/2 false – false ',
        'I:0/9 false – true ',
        'I:0/10 false – false ',
        'I:1/0 false – false ',
        '# Outputs',
        'Q:0/0 – –',
        'Q:0/1 – –',
        '# Memory',
        'N7:0 –',
        'N7:1 –',
        'N7:2 –',
        '# Timers',
        '# Counters',
      ],
    },
    {
      what: 'shows live values, and addresses that only the tables hold',
      program: programOf([no('I1'), coil('Q1')]),
      state: {
        ...emptyState,
        inputs: new Map<string, InputPoint>([
          ['I1', { address: 'I1', value: true }],
          ['X9', { address: 'X9', value: 7.5, rawValue: 12 }],
        ]),
        outputs: new Map<string, OutputPoint>([['Q1', { address: 'Q1', value: false, lastUpdated: 42 }]]),
        memory: new Map<string, MemoryCell>([['M1', { address: 'M1', value: -3 }]]),
      },
      expected: [
        '# Inputs',
        'I1 true 1 false ',
        'X9 true 7.5 false 12',
        '# Outputs',
        'Q1 0 42',
        '# Memory',
        'M1 -3',
        '# Timers',
        '# Counters',
      ],
    },
  ])('$what', ({ program, state, expected }) => {
    expect(lines(drawerRows(programAddresses(program), state, noStatus))).toEqual(expected);
  });

  it('shows timers and counters with the program preset, the live values and the status bits', () => {
    const program = programOf(
      [no('I1'), timer('T4:0', 500)],
      [no('I2'), counter('C5:1', 'CTU', 3), counter('C5:0', 'CTD', 10), counter('C5:2', 'CTU', 3)],
    );
    const state = {
      ...emptyState,
      // The record keeps the preset it was created with; the program's element decides.
      timers: new Map<string, TimerState>([['T4:0', { ...timer('T4:0', 900), accumulated: 200 }]]),
      counters: new Map<string, CounterState>([
        ['C5:1', { ...counter('C5:1', 'CTU', 3), current: 3, ov: true }],
        ['C5:0', { ...counter('C5:0', 'CTD', 10), current: 0, und: true }],
      ]),
    };
    const status = (id: string) => (id === 'T4:0' ? { enabled: true, timing: true, done: false } : undefined);
    // The engine's results: C5:1 has reached its preset, but its reset is active, so it is not done.
    const done = (id: string) => (id === 'C5:0' ? true : id === 'C5:1' ? false : undefined);
    expect(lines(drawerRows(programAddresses(program), state, status, done)).slice(-6)).toEqual([
      '# Timers',
      'T4:0 TON 500 200 1 1 0',
      '# Counters',
      'C5:0 CTD 10 0 1 0 1',
      'C5:1 CTU 3 3 0 1 0',
      'C5:2 CTU 3 – 0 0 0',
    ]);
  });

  it('follows the live keys as they come and go, with the program unchanged', () => {
    const addresses = programAddresses(programOf([no('I2'), coil('Q1')]));
    const inputs = new Map<string, InputPoint>();
    const shown = () => lines(drawerRows(addresses, { ...emptyState, inputs }, noStatus)).slice(1, -5);
    expect(shown()).toEqual(['I2 false – false ']);
    inputs.set('I10', { address: 'I10', value: true });
    inputs.set('I1', { address: 'I1', value: false });
    expect(shown()).toEqual(['I1 false 0 false ', 'I2 false – false ', 'I10 true 1 false ']);
    inputs.clear();
    inputs.set('I3', { address: 'I3', value: true });
    inputs.set('I2', { address: 'I2', value: true });
    expect(shown()).toEqual(['I2 true 1 false ', 'I3 true 1 false ']);
  });
});

describe('value texts', () => {
  it.each([
    [true, '1'],
    [false, '0'],
    [0, '0'],
    [-2.25, '-2.25'],
    [Number.NaN, 'NaN'],
    [undefined, '–'],
  ])('formatValue(%s) is %s', (value, text) => {
    expect(formatValue(value)).toBe(text);
  });

  it.each([
    ['42', 42],
    [' -1.5 ', -1.5],
    ['1e3', 1000],
    ['true', true],
    ['false', false],
    ['', undefined],
    ['abc', undefined],
    ['12px', undefined],
    ['Infinity', undefined],
    ['NaN', undefined],
  ])('parseDataValue(%j) is %s', (text, value) => {
    expect(parseDataValue(text)).toBe(value);
  });
});
