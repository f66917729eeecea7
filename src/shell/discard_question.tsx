import type { ComponentChildren } from 'preact';
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { useEscapeToCancel } from './escape_to_cancel';
import { discardQuestion } from './unsaved_changes';

/** The answers to "Discard changes to <name>?": save first and go on, go on, or do nothing. */
export type DiscardAnswer = 'save' | 'discard' | 'cancel';

interface PendingQuestion {
  readonly name: string;
  readonly answer: (answer: DiscardAnswer) => void;
}

export interface DiscardQuestion {
  /** Shows the question about unsaved changes to `name`; resolves with the user's answer. */
  ask(name: string): Promise<DiscardAnswer>;
  /** The question while it is shown, for the view to place; nothing otherwise. */
  readonly dialog: ComponentChildren;
}

/**
 * The question asked before something replaces a program with unsaved changes, with the same
 * words as the question before the window closes, and "Save" besides. One at a time: a new
 * question cancels one still open.
 */
export function useDiscardQuestion(): DiscardQuestion {
  const [pending, setPending] = useState<PendingQuestion | undefined>(undefined);
  const latest = useRef(pending);
  latest.current = pending;
  const ask = (name: string) =>
    new Promise<DiscardAnswer>((resolve) => {
      latest.current?.answer('cancel');
      const question: PendingQuestion = {
        name,
        answer: (answer) => {
          setPending((shown) => (shown === question ? undefined : shown));
          resolve(answer);
        },
      };
      latest.current = question;
      setPending(question);
    });
  return {
    ask,
    dialog: pending === undefined ? null : <DiscardDialog key={pending.name} question={pending} />,
  };
}

function DiscardDialog({ question }: { readonly question: PendingQuestion }) {
  const box = useRef<HTMLDivElement>(null);
  // The question itself takes the focus, away from the field or button that asked it: a key
  // still under way (the Enter that committed a dialog) then presses no answer, and Enter
  // alone loses nothing. Tab reaches the answers.
  useLayoutEffect(() => box.current?.focus(), []);
  useEscapeToCancel(() => question.answer('cancel'));
  return (
    <div
      ref={box}
      tabIndex={-1}
      class="rename-dialog discard-dialog"
      // The question holds the focus only so that keys reach it; it is no control to outline.
      style={{ outline: 'none' }}
      role="alertdialog"
      aria-label={discardQuestion(question.name)}
    >
      <h4>{discardQuestion(question.name)}</h4>
      <div class="dialog-actions">
        <button class="btn" onClick={() => question.answer('save')}>
          Save
        </button>
        <button class="btn" onClick={() => question.answer('discard')}>
          Discard
        </button>
        <button class="btn" onClick={() => question.answer('cancel')}>
          Cancel
        </button>
      </div>
    </div>
  );
}
