import { describe, expect, test } from 'vitest';
import { clockSlack, jobFault, jobLeadTime, noJobText, printRequestOf, staleJobText } from './print_request';

describe('the address of a print view', () => {
  test.each([
    ['the editor', '', undefined],
    ['the editor with other parameters', '?db=test', undefined],
    ['a print view', '?print=1700000000123', 1700000000123],
    ['a print view among other parameters', '?db=x&print=42', 42],
    ['an unreadable time', '?print=soon', Number.NaN],
    ['no time', '?print', Number.NaN],
    ['a negative time', '?print=-5', Number.NaN],
  ])('%s', (_case, search, expected) => {
    expect(printRequestOf(search)).toEqual(expected);
  });
});

describe('which stored job a print view prints', () => {
  const requested = 1_700_000_000_000;
  const job = (stored: number) => ({ title: 'P', markup: '<div></div>', stored });
  test.each([
    ['none stored', undefined, noJobText],
    ['stored just before the print was asked for', job(requested - 150), undefined],
    ['stored as long before as a job may be', job(requested - jobLeadTime), undefined],
    ['stored by an earlier print', job(requested - jobLeadTime - 1), staleJobText],
    ['stored a moment "after" by the other process clock', job(requested + clockSlack), undefined],
    ['stored after the print was asked for', job(requested + clockSlack + 1), staleJobText],
  ])('%s', (_case, stored, fault) => {
    expect(jobFault(stored, requested)).toBe(fault);
  });

  test('no job matches a request whose time is unreadable', () => {
    expect(jobFault(job(requested), Number.NaN)).toBe(staleJobText);
  });
});
