// What the tests view shows and how it reads what the user types: pure functions of their inputs.
import type { StepAction, TestOutcome } from '../../core_facade/program_tests';
import type { DataValue } from '../../core_facade/records';

export const actionLabels: Readonly<Record<StepAction, string>> = {
  setInput: 'Set input',
  setMemory: 'Set memory',
  expectOutput: 'Expect output',
  expectMemory: 'Expect memory',
  expectTimerDone: 'Expect timer done',
  expectTimerAccumulated: 'Expect timer time',
  expectCounterCount: 'Expect counter count',
  expectCounterDone: 'Expect counter done',
};

/** A value typed in a step's cell: true, false or a number; nothing for anything else. */
export function parseStepValue(text: string): DataValue | undefined {
  const trimmed = text.trim();
  if (trimmed === 'true') return true;
  if (trimmed === 'false') return false;
  if (trimmed === 'NaN') return Number.NaN;
  if (trimmed === '' || !/^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/.test(trimmed)) return undefined;
  const number = Number(trimmed);
  return Number.isFinite(number) ? number : undefined;
}

export const formatStepValue = (value: DataValue): string => String(value);

/** The first of "Test 1", "Test 2", ... that no test has. */
export function nextTestName(taken: readonly string[]): string {
  for (let index = 1; ; index += 1) {
    const name = `Test ${index}`;
    if (!taken.includes(name)) return name;
  }
}

/** One line for a test's latest run. */
export function outcomeText(outcome: TestOutcome): string {
  switch (outcome.verdict) {
    case 'passed':
      return `Passed (${outcome.scans} ${outcome.scans === 1 ? 'scan' : 'scans'})`;
    case 'failed':
      return `Failed: ${outcome.mismatch?.text ?? ''}`;
    case 'invalid':
      return `Cannot run: ${outcome.problem ?? ''}`;
  }
}

/** "3 of 4 passed" over a run of every test. */
export function runSummary(outcomes: readonly TestOutcome[]): string {
  const passed = outcomes.filter((outcome) => outcome.verdict === 'passed').length;
  return outcomes.length === 0 ? 'No tests' : `${passed} of ${outcomes.length} passed`;
}
