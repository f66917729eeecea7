import { expect, test } from 'vitest';
import type { Rung } from '../../core_facade/records';
import { rungName } from './rung_name';

const cases: ReadonlyArray<[string, Partial<Rung>, number, string]> = [
  ['the number alone, counted from 1', {}, 2, 'Rung 3'],
  ['the comment after it', { comment: 'Motor start' }, 0, 'Rung 1, Motor start'],
  ['a comment of several lines read as one', { comment: '  Motor\n  start\tlatch ' }, 0, 'Rung 1, Motor start latch'],
  ['an empty comment says nothing', { comment: ' \n ' }, 0, 'Rung 1'],
  ['a disabled rung says so, last', { comment: 'Pump', enabled: false }, 4, 'Rung 5, Pump, disabled'],
];

test.each(cases)('%s', (_what, fields, rungIdx, expected) => {
  const rung: Rung = { id: 'r', enabled: true, series: [], ...fields };
  expect(rungName(rung, rungIdx)).toBe(expected);
});
