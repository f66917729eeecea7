import type { ComponentChildren } from 'preact';
import type { LadderElement } from '../core_facade/records';
import { ElementEditor } from './element_editors';
import { shortcutText } from './edit_keys';

export interface ConfigPanelProps {
  readonly element: LadderElement;
  readonly onUpdate: (element: LadderElement) => void;
  readonly onDelete: () => void;
  readonly onClose: () => void;
  /** The Name and Description of the instruction's address, below its own fields. */
  readonly symbolFields?: ComponentChildren;
  /** Adds the instruction's signals to the trace; the button shows only where it is given. */
  readonly onAddToTrace?: () => void;
}

/**
 * The properties of the selected instruction. It keeps no state: every field shows the record
 * as it now stands, and every change hands a whole new record to `onUpdate` at once.
 */
export function ConfigPanel({ element, onUpdate, onDelete, onClose, symbolFields, onAddToTrace }: ConfigPanelProps) {
  return (
    <>
      <div class="config-panel-header">
        <h3 aria-level={2}>Edit {String(element.type).toUpperCase()}</h3>
        <button type="button" class="btn-close" title="Close (Escape)" onClick={onClose}>
          ×
        </button>
      </div>
      <div class="config-panel-content">
        <div class="config-form">
          <ElementEditor element={element} onUpdate={onUpdate} />
          {symbolFields}
        </div>
      </div>
      <div class="config-panel-footer">
        <button type="button" class="btn btn-danger" title={`Delete (${shortcutText.delete})`} onClick={onDelete}>
          Delete
        </button>
        {onAddToTrace !== undefined && (
          <button type="button" class="btn" title={`Add to trace (${shortcutText.addToTrace})`} onClick={onAddToTrace}>
            Add to trace
          </button>
        )}
        <button type="button" class="btn" title="Close (Escape)" onClick={onClose}>
          Close
        </button>
      </div>
    </>
  );
}
