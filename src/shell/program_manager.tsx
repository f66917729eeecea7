import type { ComponentChildren } from 'preact';
import { announce } from './announcer/live_announcer';
import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import type { LadderProgram } from '../core_facade/records';
import type { ProgramStore, ProgramSummary } from '../store/program_store';
import { useDiscardQuestion } from './discard_question';
import { shortcutText, useEditKeys } from './edit_keys';
import { useEscapeToCancel } from './escape_to_cancel';
import { OpenFileButton } from './open_file_button';
import { openFileRefusal } from './open_file_rules';
import { exportDownload, offerDownload } from './program_export';
import {
  isRefusal,
  type PlcopenExchange,
  type PlcopenFile,
  type PlcopenImportResult,
  type PouEntry,
  type Refusal,
} from '../core_facade/plcopen_exchange';
import {
  creationDateTime,
  isPlcopenFile,
  notImportedMessage,
  plcopenDownload,
  releaseDownload,
} from './plcopen/plcopen_file';
import { PouChoice } from './plcopen/pou_choice';
import { modifiedMarker } from './unsaved_changes';
import {
  deleteQuestion,
  isOutsidePress,
  newProgramName,
  storeFailureText,
  type StoreOperation,
} from './program_manager_rules';

/** A file of several POUs, whose POU to import the user is asked for. */
interface PouChoiceState {
  readonly fileName: string;
  readonly file: PlcopenFile;
  readonly pous: readonly PouEntry[];
}

export interface ProgramManagerProps {
  readonly store: ProgramStore;
  /** The program that the engine binding holds, if any. */
  readonly program: LadderProgram | undefined;
  /** Whether that program differs from what was last loaded or saved. */
  readonly modified?: boolean;
  /** The core's writer of the program's JSON document. */
  readonly writeDocument: (program: LadderProgram) => string;
  /** The largest document "Open File…" reads; larger files are refused before reading. */
  readonly maxDocumentBytes?: number;
  /** The core's PLCopen XML rules; without them the manager offers no PLCopen export or import. */
  readonly exchange?: PlcopenExchange;
  /** Buttons shown after the export buttons (printing and pictures), when given. */
  readonly outputButtons?: ComponentChildren;
}

/**
 * The header's program manager: a drop-down of stored programs, the rename and new-program
 * dialogs, and the export. It keeps only view state; programs live in the store and the editor.
 */
export function ProgramManager({
  store,
  program,
  modified = false,
  writeDocument,
  maxDocumentBytes = Infinity,
  exchange,
  outputButtons,
}: ProgramManagerProps) {
  const [shownList, setShownList] = useState<readonly ProgramSummary[]>([]);
  const [dropDownOpen, setDropDownOpen] = useState(false);
  const [renameOpen, setRenameOpen] = useState(false);
  const [renameText, setRenameText] = useState('');
  const [newOpen, setNewOpen] = useState(false);
  const [newText, setNewText] = useState('');
  // Why the last opened file was not opened.
  const [openMessage, setOpenMessage] = useState<string | undefined>(undefined);
  const [failure, setFailure] = useState<string | undefined>(undefined);
  // What the last PLCopen export approximated or the last import left out.
  const [exchangeNote, setExchangeNote] = useState<string | undefined>(undefined);
  const [pouChoice, setPouChoice] = useState<PouChoiceState | undefined>(undefined);
  // The file of the choice shown, held in the core until the choice is made or dropped.
  const choiceFile = useRef<PlcopenFile | undefined>(undefined);
  const showPouChoice = (choice: PouChoiceState | undefined) => {
    choiceFile.current?.close();
    choiceFile.current = choice?.file;
    setPouChoice(choice);
  };
  // Counts the files chosen, so that a file still being read when another is chosen, or when the
  // manager goes, is let go rather than opened.
  const filesChosen = useRef(0);
  useEffect(
    () => () => {
      filesChosen.current += 1;
      choiceFile.current?.close();
    },
    [],
  );
  const container = useRef<HTMLDivElement>(null);

  /** The console keeps the details; the page says in words what did not happen. */
  const reportStoreFailure = (operation: StoreOperation, error: unknown) => {
    const text = storeFailureText(operation, error);
    console.error(text);
    announce(text);
    setFailure(text);
  };

  // Each completed fetch replaces the shown list, so the last one to complete wins.
  const refresh = async () => {
    try {
      setShownList(await store.listPrograms());
    } catch (failure) {
      reportStoreFailure('list', failure);
    }
  };

  useEffect(() => {
    void refresh();
    // The list is fetched once here and afterwards only after a save, rename or delete.
  }, []);

  useEffect(() => {
    // Capture phase: a view that stops a press from bubbling still closes the drop-down.
    const onPress = (event: MouseEvent) => {
      if (isOutsidePress(container.current, event.target)) setDropDownOpen(false);
    };
    window.addEventListener('mousedown', onPress, true);
    return () => window.removeEventListener('mousedown', onPress, true);
  }, []);

  /** Runs a store operation that the next steps wait for; true when it succeeded. */
  const succeeded = async (operation: StoreOperation, run: () => Promise<void>): Promise<boolean> => {
    try {
      await run();
      return true;
    } catch (failure) {
      reportStoreFailure(operation, failure);
      return false;
    }
  };

  const currentId = store.currentProgramId();

  // Loading a program, a new one or a file replaces the loaded program and its history: with
  // unsaved changes the user is asked first, and only "Save" (once saved) or "Discard" go on.
  const discard = useDiscardQuestion();
  /** Runs `replace` at once without unsaved changes, else once the user has said to go on. */
  const replaceProgram = (replace: () => void | Promise<void>): void => {
    if (!modified || program === undefined) return void replace();
    const name = program.name;
    void (async () => {
      const answer = await discard.ask(name);
      if (answer === 'cancel') return;
      if (answer === 'save') {
        if (!(await succeeded('save', () => store.saveCurrentProgram()))) return;
        void refresh();
      }
      await replace();
    })();
  };

  const loadRow = (id: string) =>
    replaceProgram(() => {
      store.loadProgramById(id).catch((failure: unknown) => reportStoreFailure('load', failure));
    });

  const openRename = () => {
    setRenameText(program?.name ?? '');
    setRenameOpen(true);
  };

  const commitRename = async () => {
    if (store.currentProgramId() === undefined) return;
    if (!(await succeeded('rename', () => store.renameCurrentProgram(renameText)))) return;
    setRenameOpen(false);
    await refresh();
  };

  const deleteRow = async (id: string) => {
    if (!window.confirm(deleteQuestion)) return;
    if (!(await succeeded('delete', () => store.deleteProgramById(id)))) return;
    await refresh();
  };

  const saveCurrent = async () => {
    if (!(await succeeded('save', () => store.saveCurrentProgram()))) return;
    await refresh();
  };

  // Cancelled at the question, the dialog stays as it was.
  const commitNew = () => replaceProgram(createNew);
  const createNew = () => {
    // Not waited for: the dialog closes at once. The store keeps a new program at once, so the
    // list is fetched again when that is done; otherwise the current program would be missing
    // from the list (no row, no rename) until the next save.
    store.newProgram(newProgramName(newText)).then(
      () => refresh(),
      (failure: unknown) => reportStoreFailure('new', failure),
    );
    setNewOpen(false);
  };

  const importPou = ({ fileName, file }: PouChoiceState, pouName: string) => {
    const imported = file.importPou(pouName, Date.now());
    showPouChoice(undefined);
    openImported(fileName, imported);
  };

  const openImported = (fileName: string, imported: PlcopenImportResult | Refusal) => {
    if (isRefusal(imported)) return setOpenMessage(`Cannot open ${fileName}. ${imported.error}`);
    replaceProgram(async () => {
      try {
        await store.openDocument(imported.document);
      } catch (failure) {
        return setOpenMessage(
          `Cannot open ${fileName}. ${failure instanceof Error ? failure.message : String(failure)}`,
        );
      }
      setExchangeNote(notImportedMessage(fileName, imported.notImported));
      await refresh();
    });
  };

  const openPlcopen = async (file: File) => {
    if (exchange === undefined) return;
    // The bytes as they are, read straight into the core: it parses them, and refuses text that
    // is not UTF-8.
    const chosen = filesChosen.current;
    const read = await exchange.read(file);
    if (chosen !== filesChosen.current) return isRefusal(read) ? undefined : read.close();
    if (isRefusal(read)) return setOpenMessage(`Cannot open ${file.name}. ${read.error}`);
    const listing = read.pous(Date.now());
    if (isRefusal(listing) || listing.imported !== undefined) read.close();
    if (isRefusal(listing)) return setOpenMessage(`Cannot open ${file.name}. ${listing.error}`);
    if (listing.imported !== undefined) return openImported(file.name, listing.imported);
    showPouChoice({ fileName: file.name, file: read, pous: listing.pous });
  };

  const openFile = (file: File) => {
    filesChosen.current += 1;
    setOpenMessage(undefined);
    setExchangeNote(undefined);
    showPouChoice(undefined);
    const refusal = openFileRefusal(file, maxDocumentBytes);
    if (refusal !== undefined) return setOpenMessage(refusal);
    if (exchange !== undefined && isPlcopenFile(file.name)) return void openPlcopen(file);
    replaceProgram(() => openDocument(file));
  };

  const openDocument = async (file: File) => {
    try {
      // The bytes as they are: the core's reader refuses text that is not UTF-8, with its reason.
      await store.openDocument(new Uint8Array(await file.arrayBuffer()));
    } catch (failure) {
      return setOpenMessage(
        `Cannot open ${file.name}. ${failure instanceof Error ? failure.message : String(failure)}`,
      );
    }
    await refresh();
  };

  useEditKeys((action) => {
    if (action === 'save') {
      if (program !== undefined) void saveCurrent();
    } else if (action === 'openPrograms') setDropDownOpen(true);
    else return false;
  });

  const exportFile = () => {
    if (program === undefined) return;
    offerDownload(exportDownload(program.name, writeDocument(program)));
  };

  const exportPlcopen = () => {
    if (program === undefined || exchange === undefined) return;
    const exported = exchange.export(program, () => writeDocument(program), creationDateTime(Date.now()));
    if (isRefusal(exported)) return setExchangeNote(`Cannot export: ${exported.error}`);
    const download = plcopenDownload(program.name, exported.file);
    offerDownload(download);
    releaseDownload(download);
    setExchangeNote(exported.approximations === '' ? undefined : exported.approximations);
  };

  return (
    <div class="program-manager" ref={container}>
      <button
        class="btn"
        title={`Programs (${shortcutText.openPrograms})`}
        onClick={() => setDropDownOpen(!dropDownOpen)}
      >
        {dropDownOpen ? '✕ Close' : '📁 Programs'}
      </button>
      {dropDownOpen && (
        <div class="program-list-dropdown">
          <div class="list-header">
            <span class="list-title">Programs</span>
            <button class="btn btn-sm" onClick={() => setNewOpen(true)}>
              + New
            </button>
          </div>
          <div class="list-items">
            {shownList.length === 0 ? (
              <div class="empty-list">No programs saved</div>
            ) : (
              shownList.map((summary) => {
                const active = summary.id === currentId;
                return (
                  <div
                    class="list-item"
                    key={summary.id}
                    role="button"
                    tabIndex={0}
                    onClick={() => loadRow(summary.id)}
                    onKeyDown={(event) => {
                      if (event.target !== event.currentTarget || (event.key !== 'Enter' && event.key !== ' ')) return;
                      event.preventDefault();
                      loadRow(summary.id);
                    }}
                  >
                    <span class={active ? 'item-name active' : 'item-name'}>
                      {active && modified ? modifiedMarker + summary.name : summary.name}
                    </span>
                    <div class="item-actions">
                      {active && (
                        <>
                          <button
                            class="btn-icon"
                            title="Rename"
                            onClick={(event) => {
                              event.stopPropagation();
                              openRename();
                            }}
                          >
                            ✏️
                          </button>
                          <button
                            class="btn-icon"
                            title="Delete"
                            onClick={(event) => {
                              event.stopPropagation();
                              void deleteRow(summary.id);
                            }}
                          >
                            🗑️
                          </button>
                        </>
                      )}
                    </div>
                  </div>
                );
              })
            )}
          </div>
          {program !== undefined && (
            // With the PLCopen export the buttons take two lines rather than run out of the box.
            <div class="list-footer" style={exchange === undefined ? undefined : { flexWrap: 'wrap', rowGap: '6px' }}>
              <button class="btn btn-sm" title="Save Current (Ctrl+S)" onClick={() => void saveCurrent()}>
                Save Current
              </button>
              <button class="btn btn-sm" style={{ marginLeft: '8px' }} onClick={exportFile}>
                Export File
              </button>
              {exchange !== undefined && (
                <button class="btn btn-sm" style={{ marginLeft: '8px' }} onClick={exportPlcopen}>
                  Export PLCopen XML…
                </button>
              )}
              {outputButtons}
              <OpenFileButton onOpen={openFile} accept={exchange === undefined ? '.json' : '.json,.xml'} />
            </div>
          )}
          {openMessage !== undefined && (
            <div
              class="open-file-message"
              role="alert"
              style={{ padding: '6px 12px', color: 'var(--danger)', fontSize: '12px' }}
            >
              {openMessage}
            </div>
          )}
          {exchangeNote !== undefined && (
            <div class="exchange-note" role="status" style={{ padding: '6px 12px', fontSize: '12px' }}>
              {exchangeNote}
            </div>
          )}
        </div>
      )}
      {renameOpen && (
        <NameDialog
          heading="Rename Program"
          text={renameText}
          onInput={setRenameText}
          commitLabel="Save"
          onCommit={() => void commitRename()}
          onCancel={() => setRenameOpen(false)}
        />
      )}
      {failure !== undefined && (
        <div class="store-failure" role="alert">
          <span>{failure}</span>
          <button class="btn-icon" title="Dismiss" onClick={() => setFailure(undefined)}>
            ×
          </button>
        </div>
      )}
      {pouChoice !== undefined && (
        <PouChoice
          fileName={pouChoice.fileName}
          pous={pouChoice.pous}
          onChoose={(name) => importPou(pouChoice, name)}
          onCancel={() => showPouChoice(undefined)}
        />
      )}
      {newOpen && (
        <NameDialog
          heading="New Program"
          text={newText}
          onInput={setNewText}
          commitLabel="Create"
          onCommit={commitNew}
          onCancel={() => setNewOpen(false)}
        />
      )}
      {/* Last: it stands above the dialog that asked it. */}
      {discard.dialog}
    </div>
  );
}

interface NameDialogProps {
  readonly heading: string;
  readonly text: string;
  readonly onInput: (text: string) => void;
  readonly commitLabel: string;
  readonly onCommit: () => void;
  readonly onCancel: () => void;
}

/** A floating dialog with one text field that takes the focus when it opens; Enter commits. */
function NameDialog({ heading, text, onInput, commitLabel, onCommit, onCancel }: NameDialogProps) {
  const field = useRef<HTMLInputElement>(null);
  useEscapeToCancel(onCancel);
  // Before the dialog is painted: a key typed right after the click already goes to the field.
  useLayoutEffect(() => field.current?.focus(), []);
  return (
    <div class="rename-dialog">
      <h4>{heading}</h4>
      <input
        ref={field}
        type="text"
        value={text}
        onInput={(event) => onInput(event.currentTarget.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter') onCommit();
        }}
      />
      <div class="dialog-actions">
        <button class="btn" onClick={onCommit}>
          {commitLabel}
        </button>
        <button class="btn" onClick={onCancel}>
          Cancel
        </button>
      </div>
    </div>
  );
}
