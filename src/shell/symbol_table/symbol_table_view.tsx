import { memo } from 'preact/compat';
import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import type { AnnotationCommands } from '../../core_facade/annotations';
import type { EngineState } from '../../core_facade/engine_state';
import type { LadderProgram } from '../../core_facade/records';
import { useAddressRename } from '../annotations/address_rename';
import { useCommittedChange } from '../committed_change';
import { offerDownload, percentEncode } from '../program_export';
import type { AddressUse } from './address_uses';
import { SymbolTableIndex } from './symbol_table_index';
import { liveValueText, usedInRungs, type SymbolRow } from './symbol_table_rows';
import './symbol_table.css';

/** Height of one row in pixels: the list draws only the rows in view, as the data drawer does. */
export const symbolRowHeight = 26;
const bodyHeight = 220;
const overscan = 6;

export interface SymbolTableViewProps {
  readonly program: LadderProgram;
  /**
   * The rows, kept by the caller between openings and followed edit by edit: opened again on the
   * same program, the table is drawn at once.
   */
  readonly index: SymbolTableIndex;
  readonly state: EngineState;
  readonly annotations: AnnotationCommands;
  /** A "used in" rung was clicked: the instruction there is to be selected and shown. */
  readonly onGoTo: (use: AddressUse) => void;
  /** An address was renamed or merged. */
  readonly onRenamed: () => void;
  readonly onClose: () => void;
  /** A row's context menu was asked for (the right button, or the menu key) at a point of the window. */
  readonly onRowMenu?: (address: string, x: number, y: number) => void;
}

/** The file name of an exported table, made from the program's name as an export's is. */
export const symbolCsvFileName = (programName: string): string =>
  `${programName.replace(/[^A-Za-z0-9]/g, '_').toLowerCase()}_symbols.csv`;

/** Sets an address's name and description; returns why not, if refused. */
type SetSymbol = (address: string, name: string, description: string) => string | undefined;

interface RowProps {
  readonly row: SymbolRow;
  readonly value: string;
  readonly onGoTo: (use: AddressUse) => void;
  readonly onRename: (address: string) => void;
  readonly onSetSymbol: SetSymbol;
}

interface SymbolTextProps {
  readonly stored: string;
  readonly label: string;
  /** Returns why the text was refused, if it was. */
  readonly onCommit: (text: string) => string | undefined;
}

/**
 * A name or description edited in its row, set when committed (Enter or leaving it) as the
 * panel's fields are: one edit, one step of the history. A refused text stays in the field, the
 * reason above the table; Escape brings the stored text back.
 */
function SymbolText({ stored, label, onCommit }: SymbolTextProps) {
  const [text, setText] = useState(stored);
  useEffect(() => setText(stored), [stored]);
  const field = useCommittedChange<HTMLInputElement>((input) => {
    if (input.value !== stored) onCommit(input.value);
  });
  return (
    <input
      ref={field}
      type="text"
      class="symbol-text"
      aria-label={label}
      title={text}
      value={text}
      onInput={(event) => setText(event.currentTarget.value)}
      onKeyDown={(event) => {
        if (event.key === 'Enter') event.currentTarget.blur();
        if (event.key === 'Escape' && text !== stored) {
          event.preventDefault();
          event.stopPropagation();
          setText(stored);
        }
      }}
    />
  );
}

function RowView({ row, value, onGoTo, onRename, onSetSymbol }: RowProps) {
  const rungs = usedInRungs(row);
  return (
    <div class={rungs.length === 0 ? 'symbol-row symbol-unused' : 'symbol-row'}>
      <span class="symbol-address">{row.address}</span>
      <span class="symbol-name">
        <SymbolText
          stored={row.name}
          label={`Name of ${row.address}`}
          onCommit={(name) => onSetSymbol(row.address, name, row.description)}
        />
      </span>
      <span class="symbol-description">
        <SymbolText
          stored={row.description}
          label={`Description of ${row.address}`}
          onCommit={(description) => onSetSymbol(row.address, row.name, description)}
        />
      </span>
      <span class="symbol-used">
        {rungs.length === 0
          ? 'unused'
          : rungs.map((use) => (
              <button
                key={use.rungIdx}
                type="button"
                class="symbol-use"
                title={`Select the instruction in rung ${use.rungIdx + 1}`}
                onClick={() => onGoTo(use)}
              >
                {use.rungIdx + 1}
              </button>
            ))}
      </span>
      <span class="symbol-value">{value}</span>
      <button type="button" class="btn btn-sm symbol-rename" onClick={() => onRename(row.address)}>
        Rename…
      </button>
    </div>
  );
}

/**
 * The index brought to `program`; while it is first worked out, a step at each render, the next
 * render asked for after the page has drawn. Gives whether the rows are ready.
 */
function useTableIndex(tableIndex: SymbolTableIndex, program: LadderProgram): boolean {
  const [, setSteps] = useState(0);
  const ready = tableIndex.update(program);
  useEffect(() => {
    if (ready) return;
    const next = setTimeout(() => setSteps((steps) => steps + 1));
    return () => clearTimeout(next);
  });
  return ready;
}

const MemoRow = memo(
  RowView,
  (prev, next) =>
    prev.row === next.row &&
    prev.value === next.value &&
    prev.onGoTo === next.onGoTo &&
    prev.onSetSymbol === next.onSetSymbol,
);

/**
 * The symbol table: every address the program uses and every address with a symbol, with where
 * it is used and its live value; typing filters it; CSV goes out and comes in. Only the rows in
 * view are drawn.
 */
export function SymbolTableView({
  program,
  index,
  state,
  annotations,
  onGoTo,
  onRenamed,
  onClose,
  onRowMenu,
}: SymbolTableViewProps) {
  const [filter, setFilter] = useState('');
  const [scrollTop, setScrollTop] = useState(0);
  const [renaming, setRenaming] = useState<{ readonly from: string; readonly to: string } | undefined>(undefined);
  const [message, setMessage] = useState<string | undefined>(undefined);
  const chooser = useRef<HTMLInputElement>(null);
  const addressRename = useAddressRename(annotations, program.symbols);
  const setSymbol = useCallback<SetSymbol>(
    (address, name, description) => {
      const why = annotations.setSymbol(address, name, description);
      setMessage(why);
      return why;
    },
    [annotations],
  );
  const ready = useTableIndex(index, program);
  // The places of the rows kept by the filter; none while the rows are first worked out.
  const kept = ready ? index.filter(filter) : [];
  const rowCount = kept?.length ?? index.count;
  const first = Math.max(0, Math.floor(scrollTop / symbolRowHeight) - overscan);
  const end = Math.min(rowCount, Math.ceil((scrollTop + bodyHeight) / symbolRowHeight) + overscan);
  // A row is the same object while nothing it shows changed, so only rows that did are drawn again.
  const shown = Array.from({ length: Math.max(0, end - first) }, (_, n) =>
    index.row(kept === undefined ? first + n : kept[first + n]!),
  );

  const exportCsv = () =>
    offerDownload({
      address: `data:text/csv;charset=utf-8,${percentEncode(annotations.symbolCsv())}`,
      fileName: symbolCsvFileName(program.name),
    });
  const importCsv = async (file: File) => {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const why = annotations.importSymbolCsv(bytes);
    setMessage(why === undefined ? undefined : `${file.name}: ${why}`);
  };
  const rename = () => {
    if (renaming === undefined) return;
    addressRename.rename(renaming.from, renaming.to.trim(), (why) => {
      setMessage(why);
      if (why !== undefined) return;
      setRenaming(undefined);
      onRenamed();
    });
  };

  return (
    <section class="data-drawer symbol-table" aria-label="Symbols">
      <div class="data-drawer-header">
        <h3 aria-level={2}>Symbols</h3>
        <input
          type="search"
          class="symbol-filter"
          placeholder="Filter by address, name or description"
          aria-label="Filter symbols"
          value={filter}
          onInput={(event) => {
            setFilter(event.currentTarget.value);
            setScrollTop(0);
          }}
        />
        <span class="symbol-count">{ready ? `${rowCount} rows` : 'Counting rows…'}</span>
        <button type="button" class="btn btn-sm" onClick={exportCsv}>
          Export CSV
        </button>
        <button type="button" class="btn btn-sm" onClick={() => chooser.current?.click()}>
          Import CSV…
        </button>
        <input
          ref={chooser}
          type="file"
          accept=".csv,text/csv"
          class="symbol-csv-chooser"
          style={{ display: 'none' }}
          onChange={(event) => {
            const file = event.currentTarget.files?.[0];
            event.currentTarget.value = '';
            if (file !== undefined) void importCsv(file);
          }}
        />
        <button class="btn-close" aria-label="Close symbols" onClick={onClose}>
          ×
        </button>
      </div>
      {renaming !== undefined && (
        <div class="symbol-rename-form">
          <label for="symbolRenameTo">Rename {renaming.from} everywhere to</label>
          <input
            type="text"
            id="symbolRenameTo"
            value={renaming.to}
            onInput={(event) => setRenaming({ from: renaming.from, to: event.currentTarget.value })}
            onKeyDown={(event) => {
              if (event.key === 'Enter') rename();
              if (event.key === 'Escape') setRenaming(undefined);
            }}
          />
          <button type="button" class="btn btn-sm" onClick={rename}>
            Rename
          </button>
          <button type="button" class="btn btn-sm" onClick={() => setRenaming(undefined)}>
            Cancel
          </button>
        </div>
      )}
      {message !== undefined && (
        <div class="symbol-message" role="alert">
          {message}
        </div>
      )}
      <div class="symbol-row symbol-heading">
        <span>Address</span>
        <span>Name</span>
        <span>Description</span>
        <span>Used in rungs</span>
        <span>Value</span>
        <span />
      </div>
      <div
        class="data-drawer-body symbol-table-body"
        style={{ height: `${bodyHeight}px` }}
        onScroll={(event) => setScrollTop(event.currentTarget.scrollTop)}
      >
        <div style={{ height: `${rowCount * symbolRowHeight}px`, position: 'relative' }}>
          <div
            style={{ position: 'absolute', top: `${first * symbolRowHeight}px`, left: 0, right: 0 }}
            onContextMenu={(event) => {
              // A name or description field keeps its own menu (cut, copy, paste).
              if (event.target instanceof HTMLInputElement) return;
              const element = event.target instanceof Element ? event.target.closest('.symbol-row') : null;
              if (element === null || element.parentElement !== event.currentTarget || onRowMenu === undefined) return;
              const row = shown[Array.prototype.indexOf.call(event.currentTarget.children, element)];
              if (row === undefined) return;
              event.preventDefault();
              onRowMenu(row.address, event.clientX, event.clientY);
            }}
          >
            {shown.map((row) => (
              <MemoRow
                key={row.address}
                row={row}
                value={liveValueText(state, row.address)}
                onGoTo={onGoTo}
                onSetSymbol={setSymbol}
                onRename={(address) => {
                  setMessage(undefined);
                  setRenaming({ from: address, to: address });
                }}
              />
            ))}
          </div>
        </div>
      </div>
      {addressRename.dialog}
    </section>
  );
}
