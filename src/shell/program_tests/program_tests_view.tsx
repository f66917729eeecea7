import { useEffect, useMemo, useState } from 'preact/hooks';
import type { ProgramTest, ProgramTests, TestOutcome, TestStep } from '../../core_facade/program_tests';
import { stepActions, type StepAction } from '../../core_facade/program_tests';
import type { EngineBinding } from '../../core_facade/engine_binding';
import {
  actionLabels,
  formatStepValue,
  nextTestName,
  outcomeText,
  parseStepValue,
  runSummary,
} from './program_tests_rules';
import './program_tests.css';

export interface ProgramTestsControlsProps {
  readonly tests: ProgramTests;
  /** Re-rendered on every notification of the engine: the recording's scan count follows. */
  readonly binding: EngineBinding;
}

/** The header's "Tests" button and the panel it opens: record, run, rename, delete, edit. */
export function ProgramTestsControls({ tests, binding }: ProgramTestsControlsProps) {
  const { program } = binding;
  const [open, setOpen] = useState(false);
  const [error, setError] = useState<string | undefined>(undefined);
  const [outcomes, setOutcomes] = useState<readonly TestOutcome[] | undefined>(undefined);
  const list = useMemo(() => (program === undefined ? [] : tests.list()), [program, tests]);
  const recording = tests.isRecording();
  const [name, setName] = useState('');
  const [editing, setEditing] = useState<string | undefined>(undefined);
  const [renaming, setRenaming] = useState<{ readonly from: string; readonly text: string } | undefined>(undefined);
  // The recorder changes without a notification of the engine (an expectation, a cancel).
  const [, redraw] = useState(0);

  // Outcomes belong to the program they ran on.
  useEffect(() => setOutcomes(undefined), [program]);

  const replace = (action: string, next: readonly ProgramTest[]): boolean => {
    const refused = tests.replace(action, next);
    setError(refused);
    return refused === undefined;
  };

  const record = () => {
    setError(undefined);
    setName(nextTestName(list.map((test) => test.name)));
    tests.startRecording();
  };
  const stopRecording = () => {
    const refused = tests.stopRecording(name.trim());
    setError(refused);
  };
  const cancelRecording = () => {
    tests.cancelRecording();
    setError(undefined);
    redraw((count) => count + 1);
  };
  const expectNow = () => {
    tests.expectNow();
    setError(undefined);
    redraw((count) => count + 1);
  };
  const run = () => {
    setError(undefined);
    const ran = tests.runAll();
    setOutcomes(ran);
    // Where the trace is shown, the first failure opens on its chart at the mismatch.
    const failed = ran.find((outcome) => outcome.verdict === 'failed');
    if (failed !== undefined) tests.traceTest(failed.name);
  };
  const rename = () => {
    if (renaming === undefined) return;
    const to = renaming.text.trim();
    const next = list.map((test) => (test.name === renaming.from ? { ...test, name: to } : test));
    if (replace('Rename Test', next)) setRenaming(undefined);
  };
  const remove = (test: ProgramTest) => {
    replace(
      'Delete Test',
      list.filter((held) => held !== test),
    );
    if (editing === test.name) setEditing(undefined);
  };
  const outcomeOf = (test: ProgramTest) => outcomes?.find((outcome) => outcome.name === test.name);
  const recordedSteps = recording ? tests.recordedSteps() : [];

  return (
    <span class="program-tests-controls">
      <button class="btn" aria-pressed={open} onClick={() => setOpen((was) => !was)}>
        Tests
      </button>
      {open && (
        <div class="program-tests-panel" role="dialog" aria-label="Tests">
          <div class="program-tests-header">
            <h3>Tests</h3>
            <button class="btn-close" title="Close" onClick={() => setOpen(false)}>
              ×
            </button>
          </div>
          <div class="program-tests-actions">
            {recording ? (
              <>
                <span class="recording-status">
                  ● Recording: scan {tests.recordedScans()}, {recordedSteps.length}{' '}
                  {recordedSteps.length === 1 ? 'step' : 'steps'}
                </span>
                <button class="btn" onClick={expectNow}>
                  Expect now
                </button>
                <input
                  class="test-name-input"
                  aria-label="Test name"
                  value={name}
                  onInput={(event) => setName(event.currentTarget.value)}
                  onKeyDown={(event) => event.key === 'Enter' && stopRecording()}
                />
                <button class="btn btn-danger" onClick={stopRecording}>
                  Stop recording
                </button>
                <button class="btn" onClick={cancelRecording}>
                  Cancel
                </button>
              </>
            ) : (
              <>
                <button class="btn" disabled={program === undefined} onClick={record}>
                  Record test
                </button>
                <button class="btn btn-success" disabled={list.length === 0} onClick={run}>
                  Run tests
                </button>
                {outcomes !== undefined && <span class="program-tests-summary">{runSummary(outcomes)}</span>}
              </>
            )}
          </div>
          {error !== undefined && (
            <div class="program-tests-error" role="alert">
              {error}
            </div>
          )}
          <ul class="program-tests-list">
            {list.length === 0 && !recording && <li class="program-tests-empty">No tests yet</li>}
            {list.map((test) => {
              const outcome = outcomeOf(test);
              return (
                <li class="program-test" key={test.name} data-test={test.name}>
                  <div class="program-test-row">
                    {renaming?.from === test.name ? (
                      <input
                        class="test-name-input"
                        aria-label="New name"
                        value={renaming.text}
                        onInput={(event) => setRenaming({ from: test.name, text: event.currentTarget.value })}
                        onKeyDown={(event) => {
                          if (event.key === 'Enter') rename();
                          if (event.key === 'Escape') setRenaming(undefined);
                        }}
                      />
                    ) : (
                      <span class="program-test-name">{test.name}</span>
                    )}
                    <span class="program-test-steps">
                      {test.steps.length} {test.steps.length === 1 ? 'step' : 'steps'}
                    </span>
                    {outcome !== undefined && (
                      <span class={`program-test-result ${outcome.verdict}`}>{outcomeText(outcome)}</span>
                    )}
                    <span class="program-test-buttons">
                      {outcome?.verdict === 'failed' && tests.canTrace() && (
                        <button class="btn" onClick={() => tests.traceTest(test.name)}>
                          Show in trace
                        </button>
                      )}
                      <button
                        class="btn"
                        title="Rename"
                        onClick={() =>
                          renaming?.from === test.name ? rename() : setRenaming({ from: test.name, text: test.name })
                        }
                      >
                        ✏️
                      </button>
                      <button
                        class="btn"
                        aria-pressed={editing === test.name}
                        onClick={() => setEditing(editing === test.name ? undefined : test.name)}
                      >
                        Steps
                      </button>
                      <button class="btn" title="Delete" onClick={() => remove(test)}>
                        🗑️
                      </button>
                    </span>
                  </div>
                  {editing === test.name && (
                    <StepsTable
                      test={test}
                      onSave={(steps) => {
                        if (
                          replace(
                            'Edit Test',
                            list.map((held) => (held === test ? { ...held, steps } : held)),
                          )
                        ) {
                          setEditing(undefined);
                        }
                      }}
                      onCancel={() => setEditing(undefined)}
                    />
                  )}
                </li>
              );
            })}
          </ul>
        </div>
      )}
    </span>
  );
}

interface StepRow {
  readonly scan: string;
  readonly action: StepAction;
  readonly address: string;
  readonly value: string;
}

const rowOf = (step: TestStep): StepRow => ({
  scan: String(step.scan),
  action: step.action,
  address: step.address,
  value: formatStepValue(step.value),
});

interface StepsTableProps {
  readonly test: ProgramTest;
  readonly onSave: (steps: readonly TestStep[]) => void;
  readonly onCancel: () => void;
}

/** A test's steps as a table the user edits; the core judges the result when it is saved. */
function StepsTable({ test, onSave, onCancel }: StepsTableProps) {
  const [rows, setRows] = useState<readonly StepRow[]>(() => test.steps.map(rowOf));
  const [problem, setProblem] = useState<string | undefined>(undefined);
  const change = (index: number, patch: Partial<StepRow>) =>
    setRows(rows.map((row, at) => (at === index ? { ...row, ...patch } : row)));

  const save = () => {
    const steps: TestStep[] = [];
    for (const [index, row] of rows.entries()) {
      const value = parseStepValue(row.value);
      if (value === undefined) {
        setProblem(`Step ${index + 1}: the value is not true, false or a number`);
        return;
      }
      steps.push({
        scan: Number(row.scan.trim() === '' ? Number.NaN : row.scan),
        action: row.action,
        address: row.address,
        value,
      });
    }
    setProblem(undefined);
    onSave(steps);
  };

  return (
    <div class="program-test-steps-editor">
      <table class="program-test-steps-table">
        <thead>
          <tr>
            <th>Scan</th>
            <th>Action</th>
            <th>Address</th>
            <th>Value</th>
            <th />
          </tr>
        </thead>
        <tbody>
          {rows.map((row, index) => (
            <tr key={index}>
              <td>
                <input
                  aria-label={`Scan of step ${index + 1}`}
                  value={row.scan}
                  onInput={(event) => change(index, { scan: event.currentTarget.value })}
                />
              </td>
              <td>
                <select
                  aria-label={`Action of step ${index + 1}`}
                  value={row.action}
                  onChange={(event) => change(index, { action: event.currentTarget.value as StepAction })}
                >
                  {stepActions.map((action) => (
                    <option key={action} value={action}>
                      {actionLabels[action]}
                    </option>
                  ))}
                </select>
              </td>
              <td>
                <input
                  aria-label={`Address of step ${index + 1}`}
                  value={row.address}
                  onInput={(event) => change(index, { address: event.currentTarget.value })}
                />
              </td>
              <td>
                <input
                  aria-label={`Value of step ${index + 1}`}
                  value={row.value}
                  onInput={(event) => change(index, { value: event.currentTarget.value })}
                />
              </td>
              <td>
                <button class="btn" title="Remove step" onClick={() => setRows(rows.filter((_, at) => at !== index))}>
                  ×
                </button>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
      {problem !== undefined && (
        <div class="program-tests-error" role="alert">
          {problem}
        </div>
      )}
      <div class="program-test-steps-buttons">
        <button
          class="btn"
          onClick={() => {
            const last = rows[rows.length - 1];
            setRows([
              ...rows,
              { scan: last?.scan ?? '0', action: 'expectOutput', address: last?.address ?? '', value: 'true' },
            ]);
          }}
        >
          Add step
        </button>
        <button class="btn btn-success" onClick={save}>
          Save steps
        </button>
        <button class="btn" onClick={onCancel}>
          Cancel
        </button>
      </div>
    </div>
  );
}
