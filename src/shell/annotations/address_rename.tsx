import type { ComponentChildren } from 'preact';
import { createPortal } from 'preact/compat';
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import type { AnnotationCommands } from '../../core_facade/annotations';
import type { SymbolEntry } from '../../core_facade/records';
import { useEscapeToCancel } from '../escape_to_cancel';
import { mergeQuestionText, type MergeQuestionText } from './merge_question';

type RenameCommands = Pick<AnnotationCommands, 'renameAddress' | 'renameWouldMerge' | 'mergeAddress'>;

export interface AddressRename {
  /**
   * Renames `from` to `to` everywhere. Onto an address in use (or with a symbol) it asks first
   * and merges only on "Merge". `settled` hears the outcome: nothing when done, else why it was
   * refused; a "Cancel" leaves the rename open and calls nothing.
   */
  rename(from: string, to: string, settled: (refusal: string | undefined) => void): void;
  /** The question while it is asked, for the view to place; nothing otherwise. */
  readonly dialog: ComponentChildren;
}

interface PendingMerge {
  readonly text: MergeQuestionText;
  readonly merge: () => void;
  readonly cancel: () => void;
}

/** Renaming an address from a view, with the question before a merge. */
export function useAddressRename(
  annotations: RenameCommands,
  symbols: readonly SymbolEntry[] | undefined,
): AddressRename {
  const [pending, setPending] = useState<PendingMerge | undefined>(undefined);
  const rename = (from: string, to: string, settled: (refusal: string | undefined) => void) => {
    if (!annotations.renameWouldMerge(from, to)) return settled(annotations.renameAddress(from, to));
    // The field that asked gets the focus back when the question is cancelled, to go on typing.
    const asking = document.activeElement instanceof HTMLElement ? document.activeElement : undefined;
    setPending({
      text: mergeQuestionText(from, to, symbols),
      merge: () => {
        setPending(undefined);
        settled(annotations.mergeAddress(from, to));
      },
      cancel: () => {
        setPending(undefined);
        asking?.focus();
      },
    });
  };
  return { rename, dialog: pending === undefined ? null : <MergeDialog pending={pending} /> };
}

function MergeDialog({ pending }: { readonly pending: PendingMerge }) {
  const box = useRef<HTMLDivElement>(null);
  // As with the question about unsaved changes, the question takes the focus from the field
  // whose Enter asked it, so that no key still under way answers it. Tab reaches the answers.
  useLayoutEffect(() => box.current?.focus(), []);
  useEscapeToCancel(pending.cancel);
  // On the page's body: the panel or drawer that asked has keys of its own that must not hear
  // the answers.
  return createPortal(
    <div
      ref={box}
      tabIndex={-1}
      class="rename-dialog merge-dialog"
      style={{ outline: 'none' }}
      role="alertdialog"
      aria-label={pending.text.question}
      aria-describedby="mergeQuestionDetail"
      // While the question is asked the editor's keys (Delete, the arrows, Ctrl+Z) act on nothing
      // behind it; its buttons still take Enter and Space, and Escape cancels it.
      onKeyDown={(event) => event.stopPropagation()}
    >
      <h4>{pending.text.question}</h4>
      <p id="mergeQuestionDetail" style={{ color: 'var(--text-secondary)', fontSize: '13px', lineHeight: 1.4 }}>
        {pending.text.detail}
      </p>
      <div class="dialog-actions">
        <button class="btn" onClick={pending.merge}>
          Merge
        </button>
        <button class="btn" onClick={pending.cancel}>
          Cancel
        </button>
      </div>
    </div>,
    document.body,
  );
}
