import { describe, expect, test } from 'vitest';
import type { TestOutcome } from '../../core_facade/program_tests';
import { nextTestName, outcomeText, parseStepValue, runSummary } from './program_tests_rules';

describe('a step value typed in the table', () => {
  test.each([
    ['true', true],
    [' false ', false],
    ['0', 0],
    ['-12.5', -12.5],
    ['1e3', 1000],
    ['.5', 0.5],
    ['NaN', Number.NaN],
    ['', undefined],
    ['yes', undefined],
    ['True', undefined],
    ['12abc', undefined],
    ['0x10', undefined],
    ['1e999', undefined],
  ])('%j reads as %j', (text, value) => {
    expect(parseStepValue(text)).toEqual(value);
  });
});

describe('the name a new recording is offered', () => {
  test.each([
    [[], 'Test 1'],
    [['Test 1'], 'Test 2'],
    [['Test 2', 'Seal-in'], 'Test 1'],
    [['Test 1', 'Test 2', 'Test 3'], 'Test 4'],
  ])('with %j taken: %s', (taken, name) => {
    expect(nextTestName(taken)).toBe(name);
  });
});

describe('what a run shows', () => {
  const passed: TestOutcome = { name: 'a', verdict: 'passed', scans: 1 };
  const failed: TestOutcome = {
    name: 'b',
    verdict: 'failed',
    scans: 4,
    mismatch: {
      scan: 4,
      action: 'expectOutput',
      address: 'Q:0/0',
      expected: 'true',
      got: 'false',
      text: 'scan 4: Q:0/0 expected true, got false',
    },
  };
  const invalid: TestOutcome = {
    name: 'c',
    verdict: 'invalid',
    scans: 0,
    problem: 'step 1 (scan 1): no instruction uses "X"',
  };
  test.each([
    [passed, 'Passed (1 scan)'],
    [{ ...passed, scans: 5 }, 'Passed (5 scans)'],
    [failed, 'Failed: scan 4: Q:0/0 expected true, got false'],
    [invalid, 'Cannot run: step 1 (scan 1): no instruction uses "X"'],
  ])('%j reads %s', (outcome, line) => {
    expect(outcomeText(outcome)).toBe(line);
  });
  test('the summary counts the passes', () => {
    expect(runSummary([])).toBe('No tests');
    expect(runSummary([passed, failed, invalid])).toBe('1 of 3 passed');
  });
});
