import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import type { AnnotationCommands } from '../../core_facade/annotations';
import type { SymbolEntry } from '../../core_facade/records';
import { useCommittedChange } from '../committed_change';
import { useAddressRename } from './address_rename';

export interface SymbolFieldsProps {
  /** The address the fields describe. */
  readonly address: string;
  readonly symbol: SymbolEntry | undefined;
  /** Every symbol of the program, for the question before a merge. */
  readonly symbols: readonly SymbolEntry[] | undefined;
  /** Returns why the symbol was refused, if it was. */
  readonly onSetSymbol: (name: string, description: string) => string | undefined;
  /** Renaming the address (or merging it into one in use, after asking). */
  readonly annotations: Pick<AnnotationCommands, 'renameAddress' | 'renameWouldMerge' | 'mergeAddress'>;
  /** The address was renamed or merged. */
  readonly onRenamed: () => void;
}

/**
 * The Name and Description of an instruction's address, for the whole program; each is set when
 * its field is committed (Enter or leaving it), so one edit is one step of the history. A refused
 * name stays in its field with the reason beside it. Keyed by the address: another one starts afresh.
 */
export function SymbolFields({ address, symbol, symbols, onSetSymbol, annotations, onRenamed }: SymbolFieldsProps) {
  const storedName = symbol?.name ?? '';
  const storedDescription = symbol?.description ?? '';
  const [name, setName] = useState(storedName);
  const [description, setDescription] = useState(storedDescription);
  const [refusal, setRefusal] = useState<string | undefined>(undefined);
  const [renaming, setRenaming] = useState<string | undefined>(undefined);
  const addressRename = useAddressRename(annotations, symbols);
  // What this view last set, until the program's symbol comes back with it.
  const ownCommit = useRef<string | undefined>(undefined);
  // Each field takes its stored text again when that text changes (its own commit, undo, an edit in
  // the symbol table), and only then: a name committed while the description is being typed keeps
  // that draft. In the commit of the render that brings the change, before any later key or click.
  useLayoutEffect(() => setName(storedName), [storedName]);
  useLayoutEffect(() => setDescription(storedDescription), [storedDescription]);
  useLayoutEffect(() => {
    // A reason shown after this view's own commit (a rename refused meanwhile) stays; a change
    // made elsewhere takes away whatever the fields showed.
    const stored = `${storedName}\n${storedDescription}`;
    if (ownCommit.current === stored) ownCommit.current = undefined;
    else setRefusal(undefined);
  }, [storedName, storedDescription]);

  const commit = (nextName: string, nextDescription: string) => {
    if (nextName === storedName && nextDescription === storedDescription) return setRefusal(undefined);
    const why = onSetSymbol(nextName, nextDescription);
    if (why === undefined) ownCommit.current = `${nextName}\n${nextDescription}`;
    setRefusal(why);
  };
  const nameField = useCommittedChange<HTMLInputElement>((field) => commit(field.value, description));
  const descriptionField = useCommittedChange<HTMLInputElement>((field) => commit(name, field.value));
  const rename = () => {
    if (renaming === undefined) return;
    addressRename.rename(address, renaming.trim(), (why) => {
      setRefusal(why);
      if (why !== undefined) return;
      setRenaming(undefined);
      onRenamed();
    });
  };
  return (
    <div class="config-group symbol-fields">
      <div class="config-group-header">Symbol of {address}</div>
      <div class="config-group-content">
        <div class="config-field">
          <label for="symbolName">Name</label>
          <input
            type="text"
            id="symbolName"
            name="symbolName"
            value={name}
            ref={nameField}
            onInput={(event) => setName(event.currentTarget.value)}
          />
        </div>
        <div class="config-field">
          <label for="symbolDescription">Description</label>
          <input
            type="text"
            id="symbolDescription"
            name="symbolDescription"
            value={description}
            ref={descriptionField}
            onInput={(event) => setDescription(event.currentTarget.value)}
          />
        </div>
        {renaming === undefined ? (
          <button type="button" class="btn rename-address" onClick={() => setRenaming(address)}>
            Rename address…
          </button>
        ) : (
          <div class="config-field rename-address-form">
            <label for="renameAddress">New address for every use of {address}</label>
            <input
              type="text"
              id="renameAddress"
              name="renameAddress"
              value={renaming}
              onInput={(event) => setRenaming(event.currentTarget.value)}
              onKeyDown={(event) => {
                if (event.key === 'Enter') rename();
                if (event.key === 'Escape') setRenaming(undefined);
              }}
            />
            <button type="button" class="btn" onClick={rename}>
              Rename
            </button>
            <button type="button" class="btn" onClick={() => setRenaming(undefined)}>
              Cancel
            </button>
          </div>
        )}
        {refusal !== undefined && (
          <div class="symbol-refusal" role="alert" style={{ color: 'var(--danger)' }}>
            {refusal}
          </div>
        )}
        {addressRename.dialog}
      </div>
    </div>
  );
}
