import type { EditHistoryActions } from '../core_facade/core';
import { shortcutText } from './edit_keys';

export interface HistoryButtonsProps {
  readonly actions: EditHistoryActions;
  readonly onUndo: () => void;
  readonly onRedo: () => void;
}

/** The header's undo and redo buttons; each names the action it would take back or do again. */
export function HistoryButtons({ actions, onUndo, onRedo }: HistoryButtonsProps) {
  return (
    <>
      <button
        class="btn"
        disabled={actions.undo === undefined}
        title={actions.undo === undefined ? 'Nothing to undo' : `Undo ${actions.undo} (${shortcutText.undo})`}
        onClick={onUndo}
      >
        ↶
      </button>
      <button
        class="btn"
        disabled={actions.redo === undefined}
        title={actions.redo === undefined ? 'Nothing to redo' : `Redo ${actions.redo} (${shortcutText.redo})`}
        onClick={onRedo}
      >
        ↷
      </button>
    </>
  );
}
