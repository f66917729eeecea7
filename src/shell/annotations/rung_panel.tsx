import type { Rung } from '../../core_facade/records';

export interface RungPanelProps {
  readonly rungIdx: number;
  readonly rung: Rung;
  readonly onComment: (comment: string) => void;
  readonly onEnabled: (enabled: boolean) => void;
  readonly onClose: () => void;
}

/**
 * The selected rung in the side panel: its comment (set when the text area is left, one step of
 * the history) and whether the scan runs it.
 */
export function RungPanel({ rungIdx, rung, onComment, onEnabled, onClose }: RungPanelProps) {
  const stored = typeof rung.comment === 'string' ? rung.comment : '';
  return (
    <>
      <div class="config-panel-header">
        <h3 aria-level={2}>Rung {rungIdx + 1}</h3>
        <button type="button" class="btn-close" title="Close (Escape)" onClick={onClose}>
          ×
        </button>
      </div>
      <div class="config-panel-content">
        <div class="config-form rung-panel">
          <div class="config-field">
            <label for="rungComment">Comment</label>
            {/* The browser keeps the text while it is typed; a new comment or rung starts it afresh. */}
            <textarea
              key={`${rungIdx}:${stored}`}
              id="rungComment"
              name="rungComment"
              rows={5}
              defaultValue={stored}
              onBlur={(event) => onComment(event.currentTarget.value)}
            />
          </div>
          <div class="config-field">
            <label for="rungEnabled">
              <input
                type="checkbox"
                role="switch"
                id="rungEnabled"
                name="rungEnabled"
                checked={rung.enabled !== false}
                onChange={(event) => onEnabled(event.currentTarget.checked)}
              />{' '}
              Enabled
            </label>
          </div>
        </div>
      </div>
    </>
  );
}
