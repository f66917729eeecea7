// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import type { PlcopenExchange, PlcopenFile, PlcopenSource, PouListing, Refusal } from '../core_facade/plcopen_exchange';
import type { LadderProgram } from '../core_facade/records';
import type { ProgramStore, ProgramSummary } from '../store/program_store';
import { ProgramManager } from './program_manager';

// The manager's view logic against a scripted store: each asynchronous operation stays pending
// until the test settles it, so the order of the steps after it can be seen.

interface Pending<T> {
  readonly operation: string;
  readonly argument: string | undefined;
  resolve(value: T): void;
  reject(reason: Error): void;
}

class ScriptedStore implements ProgramStore {
  current: string | undefined;
  readonly calls: string[] = [];
  readonly pending: Pending<unknown>[] = [];

  private call<T>(operation: string, argument?: string): Promise<T> {
    this.calls.push(argument === undefined ? operation : `${operation}(${argument})`);
    return new Promise<T>((resolve, reject) => {
      this.pending.push({ operation, argument, resolve: resolve, reject });
    });
  }
  currentProgramId() {
    return this.current;
  }
  listPrograms() {
    return this.call<ProgramSummary[]>('listPrograms');
  }
  loadProgramById(id: string) {
    return this.call<void>('loadProgramById', id);
  }
  saveCurrentProgram() {
    return this.call<void>('saveCurrentProgram');
  }
  deleteProgramById(id: string) {
    return this.call<void>('deleteProgramById', id);
  }
  renameCurrentProgram(name: string) {
    return this.call<void>('renameCurrentProgram', name);
  }
  newProgram(name: string) {
    return this.call<void>('newProgram', name);
  }
  openDocument(text: string) {
    return this.call<void>('openDocument', text);
  }
  /** Settles the oldest pending call of an operation. */
  async settle(operation: string, outcome: { value?: unknown } | { error: string }) {
    const index = this.pending.findIndex((p) => p.operation === operation);
    if (index < 0) throw new Error(`no pending ${operation}`);
    const [call] = this.pending.splice(index, 1);
    await act(async () => {
      if ('error' in outcome) call!.reject(new Error(outcome.error));
      else call!.resolve(outcome.value);
    });
  }
}

const demo: LadderProgram = { name: 'Branch Demo', cycleTime: 100, rungs: [] };
const summaries: ProgramSummary[] = [
  { id: '1', name: 'Conveyor' },
  { id: '2', name: 'Branch Demo' },
  { id: '3', name: 'Mixer' },
];

let root: HTMLElement;
let store: ScriptedStore;
let consoleErrors: string[];
/** What the page tells the user of a failed store operation, if anything. */
const shownFailure = () => document.querySelector('.store-failure span')?.textContent;

/** Renders the manager; `null` stands for a binding without a program. */
async function show(program: LadderProgram | null = demo, list: ProgramSummary[] = summaries, modified = false) {
  await act(() => {
    render(
      <ProgramManager
        store={store}
        program={program ?? undefined}
        modified={modified}
        writeDocument={(p) => `{\n  "name": "${p.name}"\n}`}
      />,
      root,
    );
  });
  await store.settle('listPrograms', { value: list });
}

const $ = (selector: string) => root.querySelector<HTMLElement>(selector);
const $$ = (selector: string) => Array.from(root.querySelectorAll<HTMLElement>(selector));
const button = (text: string) => $$('button').find((b) => b.textContent === text);
const click = (element: Element | null | undefined) =>
  act(() => {
    if (!element) throw new Error('nothing to click');
    (element as HTMLElement).click();
  });
const press = (target: Element) =>
  act(() => {
    target.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
  });
const type = async (text: string) => {
  const field = document.activeElement as HTMLInputElement;
  await act(() => {
    field.value = text;
    field.dispatchEvent(new Event('input', { bubbles: true }));
  });
};
const enter = () =>
  act(() => {
    document.activeElement!.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
  });
const rowNames = () => $$('.list-item').map((row) => [row.querySelector('.item-name')!.className, row.textContent]);
const openDropDown = () => click(button('📁 Programs'));

beforeEach(() => {
  root = document.createElement('div');
  document.body.appendChild(root);
  store = new ScriptedStore();
  consoleErrors = [];
  vi.spyOn(console, 'error').mockImplementation((...parts: unknown[]) => {
    consoleErrors.push(parts.map(String).join(' '));
  });
});

afterEach(() => {
  render(null, root);
  root.remove();
  vi.restoreAllMocks();
});

describe('the drop-down and its list', () => {
  test('the toggle opens and closes it; the list is fetched once, at creation', async () => {
    await show();
    expect($('.program-manager > button.btn')?.textContent).toBe('📁 Programs');
    expect($('.program-list-dropdown')).toBeNull();
    await openDropDown();
    expect(button('✕ Close')).toBeDefined();
    expect($('.list-header .list-title')?.textContent).toBe('Programs');
    expect(button('+ New')?.className).toBe('btn btn-sm');
    await click(button('✕ Close'));
    expect($('.program-list-dropdown')).toBeNull();
    await openDropDown();
    expect(store.calls).toEqual(['listPrograms']);
  });

  test.each([
    [
      'marks the current row only',
      '2',
      [
        ['item-name', 'Conveyor'],
        ['item-name active', '• Branch Demo✏️🗑️'],
        ['item-name', 'Mixer'],
      ],
    ],
    [
      'marks no row without a current id',
      undefined,
      [
        ['item-name', 'Conveyor'],
        ['item-name', 'Branch Demo'],
        ['item-name', 'Mixer'],
      ],
    ],
  ])('unsaved changes: %s', async (_, current, rows) => {
    store.current = current;
    await show(demo, summaries, true);
    await openDropDown();
    expect(rowNames()).toEqual(rows);
  });

  test('an empty store shows "No programs saved"', async () => {
    await show(demo, []);
    await openDropDown();
    expect($('.list-items .empty-list')?.textContent).toBe('No programs saved');
    expect($$('.list-item')).toHaveLength(0);
  });

  test.each([
    [
      'the current row',
      '2',
      [
        ['item-name', 'Conveyor'],
        ['item-name active', 'Branch Demo✏️🗑️'],
        ['item-name', 'Mixer'],
      ],
    ],
    [
      'no row without a current id',
      undefined,
      [
        ['item-name', 'Conveyor'],
        ['item-name', 'Branch Demo'],
        ['item-name', 'Mixer'],
      ],
    ],
  ])('rows in list order; only %s is active with the two buttons', async (_, current, rows) => {
    store.current = current;
    await show();
    await openDropDown();
    expect(rowNames()).toEqual(rows);
    expect($$('.item-actions').map((box) => box.children.length)).toEqual(current ? [0, 2, 0] : [0, 0, 0]);
  });

  test('a row click loads that program without waiting, keeps the drop-down open and fetches nothing', async () => {
    store.current = '2';
    await show();
    await openDropDown();
    await click($$('.list-item')[0]);
    await click($$('.list-item')[1]); // the current row loads too
    expect(store.calls).toEqual(['listPrograms', 'loadProgramById(1)', 'loadProgramById(2)']);
    expect($('.program-list-dropdown')).not.toBeNull();
    await store.settle('loadProgramById', { error: 'entry 1 is unreadable' });
    expect(consoleErrors).toEqual(['The program was not loaded: entry 1 is unreadable']);
    expect(shownFailure()).toBe('The program was not loaded: entry 1 is unreadable');
  });

  test('the last fetch to complete gives the shown list', async () => {
    store.current = '2';
    await show();
    await openDropDown();
    await click(button('Save Current'));
    await store.settle('saveCurrentProgram', {});
    await click(button('Save Current'));
    await store.settle('saveCurrentProgram', {});
    expect(store.calls.filter((c) => c === 'listPrograms')).toHaveLength(3);
    // The second refresh completes first; the first one, arriving later, wins.
    const [first, second] = store.pending.filter((p) => p.operation === 'listPrograms');
    await act(async () => second!.resolve([{ id: '9', name: 'Later fetch, earlier answer' }]));
    await act(async () => first!.resolve([{ id: '8', name: 'Earlier fetch, later answer' }]));
    expect(rowNames()).toEqual([['item-name', 'Earlier fetch, later answer']]);
  });

  test('a failed fetch keeps the shown list and says so', async () => {
    await show();
    await openDropDown();
    await click(button('Save Current'));
    await store.settle('saveCurrentProgram', {});
    await store.settle('listPrograms', { error: 'database closed' });
    expect(rowNames().map(([, name]) => name)).toEqual(['Conveyor', 'Branch Demo', 'Mixer']);
    expect(consoleErrors).toEqual(['The stored programs could not be listed: database closed']);
    expect(shownFailure()).toBe('The stored programs could not be listed: database closed');
  });
});

describe('the footer', () => {
  test('is absent without a program', async () => {
    await show(null);
    await openDropDown();
    expect($('.list-footer')).toBeNull();
  });

  test('Save Current waits for the save, then fetches the list again; a failed save fetches nothing', async () => {
    await show();
    await openDropDown();
    expect($$('.list-footer button').map((b) => [b.className, b.textContent, b.style.marginLeft])).toEqual([
      ['btn btn-sm', 'Save Current', ''],
      ['btn btn-sm', 'Export File', '8px'],
      ['btn btn-sm', 'Open File…', '8px'],
    ]);
    await click(button('Save Current'));
    expect(store.calls).toEqual(['listPrograms', 'saveCurrentProgram']);
    await store.settle('saveCurrentProgram', {});
    expect(store.calls).toEqual(['listPrograms', 'saveCurrentProgram', 'listPrograms']);
    await store.settle('listPrograms', { value: summaries });

    expect(shownFailure()).toBeUndefined();
    await click(button('Save Current'));
    await store.settle('saveCurrentProgram', { error: 'quota exceeded' });
    expect(store.calls.at(-1)).toBe('saveCurrentProgram');
    expect(consoleErrors).toEqual(['The program was not saved: quota exceeded']);
    expect(shownFailure()).toBe('The program was not saved: quota exceeded');
  });

  test('Export File offers the written document under the name made from the program name', async () => {
    const offered: [string, string][] = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      offered.push([this.download, this.getAttribute('href') ?? '']);
    });
    await show({ ...demo, name: 'Motor #2 (test)' });
    await openDropDown();
    await click(button('Export File'));
    expect(offered).toEqual([
      [
        'motor__2__test_.json',
        'data:text/json;charset=utf-8,%7B%0A%20%20%22name%22%3A%20%22Motor%20%232%20(test)%22%0A%7D',
      ],
    ]);
    expect($('.program-list-dropdown')).not.toBeNull();
  });
});

describe('rename', () => {
  test('✏️ opens the dialog with the program name, focused, without loading the row', async () => {
    store.current = '2';
    await show();
    await openDropDown();
    await click(button('✏️'));
    expect(store.calls).toEqual(['listPrograms']);
    expect($('.rename-dialog h4')?.textContent).toBe('Rename Program');
    expect(document.activeElement).toBe($('.rename-dialog input'));
    expect((document.activeElement as HTMLInputElement).value).toBe('Branch Demo');
    expect($$('.rename-dialog .dialog-actions button.btn').map((b) => b.textContent)).toEqual(['Save', 'Cancel']);
  });

  test('Enter commits the untrimmed text, waits, closes the dialog, then fetches the list', async () => {
    store.current = '2';
    await show();
    await openDropDown();
    await click(button('✏️'));
    await type('  Mixer 2 ');
    await enter();
    expect(store.calls).toEqual(['listPrograms', 'renameCurrentProgram(  Mixer 2 )']);
    expect($('.rename-dialog')).not.toBeNull();
    await store.settle('renameCurrentProgram', {});
    expect($('.rename-dialog')).toBeNull();
    expect(store.calls.at(-1)).toBe('listPrograms');
  });

  test('an empty text is passed on as it is; Save commits as Enter does', async () => {
    store.current = '2';
    await show();
    await openDropDown();
    await click(button('✏️'));
    await type('');
    await click(button('Save'));
    expect(store.calls.at(-1)).toBe('renameCurrentProgram()');
  });

  test('a failed rename keeps the dialog open and fetches nothing', async () => {
    store.current = '2';
    await show();
    await openDropDown();
    await click(button('✏️'));
    await click(button('Save'));
    await store.settle('renameCurrentProgram', { error: 'entry 2 is gone' });
    expect($('.rename-dialog')).not.toBeNull();
    expect(store.calls).toEqual(['listPrograms', 'renameCurrentProgram(Branch Demo)']);
    expect(consoleErrors).toEqual(['The program was not renamed: entry 2 is gone']);
    expect(shownFailure()).toBe('The program was not renamed: entry 2 is gone');
  });

  test('without a current id a commit does nothing and the dialog stays; Cancel closes it', async () => {
    store.current = '2';
    await show();
    await openDropDown();
    await click(button('✏️'));
    store.current = undefined;
    await click(button('Save'));
    expect($('.rename-dialog')).not.toBeNull();
    await click(button('Cancel'));
    expect($('.rename-dialog')).toBeNull();
    expect(store.calls).toEqual(['listPrograms']);
  });
});

describe('delete', () => {
  test.each([
    ['no', false, ['listPrograms']],
    ['yes', true, ['listPrograms', 'deleteProgramById(2)']],
  ])('🗑️ asks first; on %s', async (_, answer, calls) => {
    store.current = '2';
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(answer);
    await show();
    await openDropDown();
    await click(button('🗑️'));
    expect(confirm).toHaveBeenCalledWith('Are you sure you want to delete this program?');
    expect(store.calls).toEqual(calls);
  });

  test('after the delete the list is fetched again; after a failed one it is not', async () => {
    store.current = '2';
    vi.spyOn(window, 'confirm').mockReturnValue(true);
    await show();
    await openDropDown();
    await click(button('🗑️'));
    await store.settle('deleteProgramById', {});
    expect(store.calls.at(-1)).toBe('listPrograms');
    await store.settle('listPrograms', { value: summaries });

    await click(button('🗑️'));
    await store.settle('deleteProgramById', { error: 'read-only' });
    expect(store.calls.at(-1)).toBe('deleteProgramById(2)');
    expect(consoleErrors).toEqual(['The program was not deleted: read-only']);
    expect(shownFailure()).toBe('The program was not deleted: read-only');
  });
});

describe('new program', () => {
  test.each([
    ['', 'Untitled Program'],
    [' \t ', 'Untitled Program'],
    ['  Conveyor 3  ', 'Conveyor 3'],
  ])('the text %j creates %j without waiting and closes the dialog', async (text, name) => {
    await show();
    await openDropDown();
    await click(button('+ New'));
    expect($('.rename-dialog h4')?.textContent).toBe('New Program');
    expect(document.activeElement).toBe($('.rename-dialog input'));
    await type(text);
    await enter();
    expect(store.calls).toEqual(['listPrograms', `newProgram(${name})`]);
    expect($('.rename-dialog')).toBeNull();
  });

  test('once the new program is stored, the list is fetched again so that its row shows', async () => {
    await show();
    await openDropDown();
    await click(button('+ New'));
    await click(button('Create'));
    store.current = '4';
    await store.settle('newProgram', {});
    await store.settle('listPrograms', { value: [...summaries, { id: '4', name: 'Untitled Program' }] });
    expect(rowNames().at(-1)).toEqual(['item-name active', 'Untitled Program✏️🗑️']);
  });

  test('the text is kept for the next time; Create commits; Cancel closes', async () => {
    await show();
    await openDropDown();
    await click(button('+ New'));
    await type('Pump');
    await click(button('Create'));
    await click(button('+ New'));
    expect((document.activeElement as HTMLInputElement).value).toBe('Pump');
    await click(button('Cancel'));
    expect($('.rename-dialog')).toBeNull();
    expect(store.calls).toEqual(['listPrograms', 'newProgram(Pump)']);
    await store.settle('newProgram', { error: 'disk full' });
    expect(consoleErrors).toEqual(['The new program was loaded but not saved: disk full']);
    expect(shownFailure()).toBe('The new program was loaded but not saved: disk full');
    expect(store.calls).toEqual(['listPrograms', 'newProgram(Pump)']);
  });
});

describe('presses outside the manager', () => {
  test('a press in a dialog keeps the drop-down open; a press elsewhere closes it and leaves the dialog open', async () => {
    const canvas = document.createElement('div');
    document.body.appendChild(canvas);
    await show();
    await openDropDown();
    await click(button('+ New'));
    await press($('.rename-dialog input')!);
    await press($('.list-item')!);
    expect($('.program-list-dropdown')).not.toBeNull();
    await press(canvas);
    expect($('.program-list-dropdown')).toBeNull();
    expect($('.rename-dialog')).not.toBeNull();
    expect(button('📁 Programs')).toBeDefined();
    canvas.remove();
  });

  test('a press that a view stops from bubbling still counts', async () => {
    const canvas = document.createElement('div');
    canvas.addEventListener('mousedown', (event) => event.stopPropagation());
    document.body.appendChild(canvas);
    await show();
    await openDropDown();
    await press(canvas);
    expect($('.program-list-dropdown')).toBeNull();
    canvas.remove();
  });

  test('the listener goes away with the manager', async () => {
    const removed = vi.spyOn(window, 'removeEventListener');
    await show();
    await act(() => render(null, root));
    expect(removed.mock.calls.some(([type]) => type === 'mousedown')).toBe(true);
  });
});

describe('replacing a program with unsaved changes', () => {
  const question = () => $('.discard-dialog h4')?.textContent;
  const escape = () =>
    act(() => {
      document.activeElement!.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    });
  /** The three ways to replace the loaded program, each up to the question. */
  const replacements: [string, () => Promise<void>, string][] = [
    ['a click on another row', () => click($$('.list-item')[0]), 'loadProgramById(1)'],
    ["a click on the current program's own row", () => click($$('.list-item')[1]), 'loadProgramById(2)'],
    [
      'Create in the New Program dialog',
      async () => {
        await click(button('+ New'));
        await type('Pump');
        await click(button('Create'));
      },
      'newProgram(Pump)',
    ],
  ];

  test.each(replacements)('%s asks first; Cancel and Escape do nothing', async (_, replace, replaced) => {
    store.current = '2';
    await show(demo, summaries, true);
    await openDropDown();
    await replace();
    expect(question()).toBe('Discard changes to Branch Demo?');
    expect($$('.discard-dialog button').map((b) => b.textContent)).toEqual(['Save', 'Discard', 'Cancel']);
    expect(document.activeElement).toBe($('.discard-dialog'));
    await click($$('.discard-dialog button')[2]);
    expect($('.discard-dialog')).toBeNull();
    await replace();
    await escape();
    expect($('.discard-dialog')).toBeNull();
    expect(store.calls).toEqual(['listPrograms']);
    expect(store.calls).not.toContain(replaced);
  });

  test.each(replacements)('%s goes on after "Discard"', async (_, replace, replaced) => {
    store.current = '2';
    await show(demo, summaries, true);
    await openDropDown();
    await replace();
    await click(button('Discard'));
    expect(store.calls).toEqual(['listPrograms', replaced]);
    expect($('.discard-dialog')).toBeNull();
  });

  test.each(replacements)('%s saves first after "Save", and goes on only once saved', async (_, replace, replaced) => {
    store.current = '2';
    await show(demo, summaries, true);
    await openDropDown();
    await replace();
    await click($$('.discard-dialog button')[0]);
    expect(store.calls).toEqual(['listPrograms', 'saveCurrentProgram']);
    await store.settle('saveCurrentProgram', {});
    expect(store.calls).toEqual(['listPrograms', 'saveCurrentProgram', 'listPrograms', replaced]);
  });

  test('a save that fails after "Save" says so and replaces nothing', async () => {
    store.current = '2';
    await show(demo, summaries, true);
    await openDropDown();
    await click($$('.list-item')[0]);
    await click($$('.discard-dialog button')[0]);
    await store.settle('saveCurrentProgram', { error: 'disk full' });
    expect(shownFailure()).toBe('The program was not saved: disk full');
    expect(store.calls).toEqual(['listPrograms', 'saveCurrentProgram']);
  });

  test('without unsaved changes nothing is asked', async () => {
    store.current = '2';
    await show(demo, summaries, false);
    await openDropDown();
    await click($$('.list-item')[0]);
    expect($('.discard-dialog')).toBeNull();
    expect(store.calls).toEqual(['listPrograms', 'loadProgramById(1)']);
  });
});

describe('Escape in the name dialogs', () => {
  test.each([
    ['the rename dialog', () => click(button('✏️'))],
    ['the New Program dialog', () => click(button('+ New'))],
  ])('closes %s and reaches no other key handler', async (_, open) => {
    const others: string[] = [];
    const onKey = (event: KeyboardEvent) => others.push(event.key);
    window.addEventListener('keydown', onKey);
    store.current = '2';
    await show();
    await openDropDown();
    await open();
    expect($('.rename-dialog')).not.toBeNull();
    await act(() => {
      document.activeElement!.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    });
    expect($('.rename-dialog')).toBeNull();
    expect(others).toEqual([]);
    window.removeEventListener('keydown', onKey);
  });
});

describe('opening a PLCopen XML file', () => {
  /** Files as the core would list them, and what is done with each file read into it. */
  class ScriptedExchange implements PlcopenExchange {
    readonly events: string[] = [];
    reading: Promise<unknown> = Promise.resolve();
    constructor(private readonly listings: Readonly<Record<string, PouListing | Refusal>>) {}
    export(): Refusal {
      return { error: 'no export here' };
    }
    read(file: PlcopenSource): Promise<PlcopenFile | Refusal> {
      const name = (file as File).name;
      const listing = this.listings[name];
      const read: PlcopenFile | Refusal =
        listing === undefined
          ? { error: 'the file could not be read: gone' }
          : {
              pous: () => listing,
              importPou: (pouName) => {
                this.events.push(`import ${pouName} from ${name}`);
                return { document: `{"name": "${pouName}"}`, notImported: [] };
              },
              close: () => void this.events.push(`close ${name}`),
            };
      if (listing !== undefined) this.events.push(`read ${name}`);
      if (!name.startsWith('slow')) return (this.reading = Promise.resolve(read));
      // A slow file is read once the test says so.
      return new Promise((resolve) => {
        this.finishSlow = async () => {
          resolve(read);
          await Promise.resolve();
        };
      });
    }
    finishSlow = async () => {};
  }

  const one = { name: 'Conveyor', languages: 'LD', importable: true };
  const other = { name: 'Mixer', languages: 'LD', importable: true };
  let exchange: ScriptedExchange;

  beforeEach(async () => {
    exchange = new ScriptedExchange({
      'one.xml': { pous: [one], imported: { document: '{"name": "Conveyor"}', notImported: [] } },
      'bad.xml': { error: 'not a PLCopen XML file' },
      'two.xml': { pous: [one, other] },
      'slow.xml': { pous: [other], imported: { document: '{"name": "Mixer"}', notImported: [] } },
    });
    await act(() => {
      render(<ProgramManager store={store} program={demo} writeDocument={() => '{}'} exchange={exchange} />, root);
    });
    await store.settle('listPrograms', { value: summaries });
  });

  const chooseFile = async (name: string) => {
    if ($('input[type=file]') === null) await openDropDown();
    const chooser = $('input[type=file]') as HTMLInputElement;
    Object.defineProperty(chooser, 'files', { value: [new File(['<project/>'], name)], configurable: true });
    await act(() => {
      chooser.dispatchEvent(new Event('change', { bubbles: true }));
    });
    if (!name.startsWith('slow')) {
      await act(async () => {
        await exchange.reading;
      });
    }
  };
  const choicesShown = () => $$('.pou-choice .list-item').map((row) => row.textContent);
  const openMessage = () => $('.open-file-message')?.textContent;

  // Each file read is held in the core until it is closed: on every path, exactly once.
  test.each<[string, () => Promise<void>, string[], string[]]>([
    ['one POU, imported at once', () => chooseFile('one.xml'), ['read one.xml', 'close one.xml'], ['Conveyor']],
    ['refused', () => chooseFile('bad.xml'), ['read bad.xml', 'close bad.xml'], []],
    ['not readable', () => chooseFile('gone.xml'), [], []],
    [
      'a POU chosen',
      async () => {
        await chooseFile('two.xml');
        expect(choicesShown()).toEqual(['Conveyor', 'Mixer']);
        await click($$('.pou-choice .list-item')[1]);
      },
      ['read two.xml', 'import Mixer from two.xml', 'close two.xml'],
      ['Mixer'],
    ],
    [
      'the choice cancelled',
      async () => {
        await chooseFile('two.xml');
        await click($$('.pou-choice button').find((b) => b.textContent === 'Cancel'));
      },
      ['read two.xml', 'close two.xml'],
      [],
    ],
    [
      'another file opened instead of choosing',
      async () => {
        await chooseFile('two.xml');
        await chooseFile('one.xml');
      },
      ['read two.xml', 'close two.xml', 'read one.xml', 'close one.xml'],
      ['Conveyor'],
    ],
    [
      'another file chosen while one is read',
      async () => {
        await chooseFile('slow.xml');
        await chooseFile('one.xml');
        await act(() => exchange.finishSlow());
      },
      ['read slow.xml', 'read one.xml', 'close one.xml', 'close slow.xml'],
      ['Conveyor'],
    ],
    [
      'the manager gone while the file is read',
      async () => {
        await chooseFile('slow.xml');
        await act(() => render(null, root));
        await act(() => exchange.finishSlow());
      },
      ['read slow.xml', 'close slow.xml'],
      [],
    ],
    [
      'the manager gone before the choice',
      async () => {
        await chooseFile('two.xml');
        await act(() => render(null, root));
      },
      ['read two.xml', 'close two.xml'],
      [],
    ],
  ])('%s', async (_, steps, events, opened) => {
    await steps();
    expect(exchange.events).toEqual(events);
    expect(choicesShown()).toEqual([]);
    expect(store.calls.filter((call) => call.startsWith('openDocument'))).toEqual(
      opened.map((name) => `openDocument({"name": "${name}"})`),
    );
  });

  test('a refusal says which file and why, and changes nothing', async () => {
    for (const [name, message] of [
      ['bad.xml', 'Cannot open bad.xml. not a PLCopen XML file'],
      ['gone.xml', 'Cannot open gone.xml. the file could not be read: gone'],
    ]) {
      await chooseFile(name!);
      expect(openMessage()).toBe(message);
    }
    expect(store.calls).toEqual(['listPrograms']);
  });
});
