import type { PouEntry } from '../../core_facade/plcopen_exchange';

export interface PouChoiceProps {
  readonly fileName: string;
  readonly pous: readonly PouEntry[];
  readonly onChoose: (pouName: string) => void;
  readonly onCancel: () => void;
}

/** The POUs of an opened project: those with a ladder body to choose from, the others listed. */
export function PouChoice({ fileName, pous, onChoose, onCancel }: PouChoiceProps) {
  return (
    <div class="rename-dialog pou-choice">
      <h4>Import from {fileName}</h4>
      <div class="list-items">
        {pous.map((pou) =>
          pou.importable ? (
            <div class="list-item" key={pou.name} onClick={() => onChoose(pou.name)}>
              <span class="item-name">{pou.name}</span>
            </div>
          ) : (
            <div class="list-item pou-not-importable" key={pou.name}>
              <span class="item-name">
                {pou.name} ({pou.languages}): not importable
              </span>
            </div>
          ),
        )}
      </div>
      <div class="dialog-actions">
        <button class="btn" onClick={onCancel}>
          Cancel
        </button>
      </div>
    </div>
  );
}
