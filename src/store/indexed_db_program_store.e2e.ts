import { beforeAll, beforeEach, describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import type { LadderProgram } from '../core_facade/records';
import { chromiumSession } from '../testing/chromium';
import { serveSourcePage } from '../testing/page_server';

// The program store against Chromium's real IndexedDB, reading documents back through the core.

const session = chromiumSession(() => serveSourcePage('src/store/harness/store_harness.html'));
let page: Page;
let pageUrl: string;
let database = '';
let databaseCount = 0;

const motor: LadderProgram = {
  name: 'Motor #2 (test)',
  cycleTime: 100,
  rungs: [{ id: 'rung-1', enabled: true, series: [{ type: 'contact', contactType: 'NO', address: 'I:0/0' }] }],
};
const pump: LadderProgram = { name: 'Pumpe Grün 🔥', cycleTime: 250, rungs: [] };
const oven: LadderProgram = { name: 'Oven', cycleTime: 100, rungs: [], integerMode: true };

async function openHarness(): Promise<void> {
  await page.goto(pageUrl);
  await page.waitForFunction(() => window.storeHarness !== undefined);
  await page.evaluate((name) => window.storeHarness.start(name), database);
}

/** Puts a program into the editor stand-in, as an edit or a load from elsewhere would. */
const edit = (program: LadderProgram) => page.evaluate((p) => window.storeHarness.holder.loadProgram(p), program);
const list = () => page.evaluate(() => window.storeHarness.store.listPrograms());
const currentId = () => page.evaluate(() => window.storeHarness.store.currentProgramId() ?? null);
const loadedNames = () => page.evaluate(() => window.storeHarness.holder.loaded.map((p) => p.name));
const editorProgram = () => page.evaluate(() => window.storeHarness.holder.program ?? null);
const save = () => page.evaluate(() => window.storeHarness.store.saveCurrentProgram());
const load = (id: string) => page.evaluate((i) => window.storeHarness.store.loadProgramById(i), id);
const rename = (name: string) => page.evaluate((n) => window.storeHarness.store.renameCurrentProgram(n), name);
const remove = (id: string) => page.evaluate((i) => window.storeHarness.store.deleteProgramById(i), id);
const create = (name: string) => page.evaluate((n) => window.storeHarness.store.newProgram(n), name);
const takeErrors = () => page.evaluate(() => window.storeHarness.takeErrors());
/** Writes entries straight into this test's database, past the store's checks. */
const plant = (entries: readonly unknown[]) =>
  page.evaluate(([name, planted]) => window.storeHarness.plant(name, planted), [database, entries] as const);
const inspect = () => page.evaluate((name) => window.storeHarness.inspect(name), database);
type Operation = 'saveCurrentProgram' | 'loadProgramById' | 'renameCurrentProgram';
/** Runs a store operation in the page: its rejection message, or "resolved". */
const outcome = (operation: Operation, argument = '') =>
  page.evaluate(
    async ([name, value]) => {
      const store = window.storeHarness.store;
      try {
        await (name === 'saveCurrentProgram' ? store.saveCurrentProgram() : store[name](value));
        return 'resolved';
      } catch (failure) {
        return failure instanceof Error ? failure.message : String(failure);
      }
    },
    [operation, argument] as const,
  );

beforeAll(async () => {
  pageUrl = session.site.url;
  page = await session.browser.newPage();
});

beforeEach(async () => {
  databaseCount += 1;
  database = `programs-test-${databaseCount}`;
  await openHarness();
});

describe('saving and listing', () => {
  test('an empty store lists nothing and has no current program', async () => {
    expect(await list()).toEqual([]);
    expect(await currentId()).toBeNull();
  });

  test('the first save makes an entry and makes it current; saving again updates that entry', async () => {
    await edit(motor);
    await save();
    const [entry] = await list();
    expect(entry).toEqual({ id: expect.any(String), name: 'Motor #2 (test)' });
    expect(await currentId()).toBe(entry!.id);

    const edited = { ...motor, rungs: [...motor.rungs, { id: 'rung-2', enabled: true, series: [] }] };
    await edit(edited);
    await save();
    expect(await list()).toEqual([entry]);
    await edit(pump); // the editor moves on; loading the entry brings back what was saved last
    await load(entry!.id);
    expect(await editorProgram()).toEqual(edited);
  });

  test('saving without a program fails and stores nothing', async () => {
    expect(await outcome('saveCurrentProgram')).toBe('There is no program to save.');
    expect(await list()).toEqual([]);
  });

  test('two saves started together for an unstored program make one entry', async () => {
    await edit(motor);
    await page.evaluate(() =>
      Promise.all([window.storeHarness.store.saveCurrentProgram(), window.storeHarness.store.saveCurrentProgram()]),
    );
    expect((await list()).map((s) => s.name)).toEqual(['Motor #2 (test)']);
  });

  test('the list keeps creation order through saves, renames and deletes; ids are never reused', async () => {
    const ids: string[] = [];
    for (const program of [motor, pump, oven]) {
      await page.evaluate((name) => window.storeHarness.start(name), database); // nothing current
      await edit(program);
      await save();
      ids.push((await currentId())!);
    }
    expect((await list()).map((s) => s.name)).toEqual(['Motor #2 (test)', 'Pumpe Grün 🔥', 'Oven']);

    await load(ids[0]!);
    await rename('Zebra');
    await load(ids[1]!);
    await save();
    expect((await list()).map((s) => s.name)).toEqual(['Zebra', 'Pumpe Grün 🔥', 'Oven']);

    await remove(ids[1]!);
    await create('Newest');
    const after = await list();
    expect(after.map((s) => s.name)).toEqual(['Zebra', 'Oven', 'Newest']);
    expect(ids).not.toContain(after[2]!.id);
  });
});

describe('after a restart', () => {
  test('a saved program is listed, loads, and writes back to the very document that was saved', async () => {
    await edit(motor);
    await save();
    const savedDocument = await page.evaluate(() =>
      window.storeHarness.codec.write(window.storeHarness.holder.program!),
    );

    await openHarness(); // a new page on the same database: nothing of the old one survives but the store
    expect(await currentId()).toBeNull();
    const [entry] = await list();
    expect(entry?.name).toBe('Motor #2 (test)');
    await load(entry!.id);
    expect(await currentId()).toBe(entry!.id);
    expect(await page.evaluate(() => window.storeHarness.codec.write(window.storeHarness.holder.program!))).toBe(
      savedDocument,
    );
  });
});

describe('loading, renaming, deleting, creating', () => {
  test('loading makes the program current, also when it is already current', async () => {
    await edit(motor);
    await save();
    const [entry] = await list();
    await load(entry!.id);
    await load(entry!.id);
    expect(await loadedNames()).toEqual(['Motor #2 (test)', 'Motor #2 (test)', 'Motor #2 (test)']);
    expect(await currentId()).toBe(entry!.id);
  });

  test.each(['nope', '', '1.0', '999'])('loading the unknown id %j fails and changes nothing', async (id) => {
    await edit(motor);
    expect(await outcome('loadProgramById', id)).toBe(`No stored program has the id ${JSON.stringify(id)}.`);
    expect(await loadedNames()).toEqual(['Motor #2 (test)']);
    expect(await currentId()).toBeNull();
  });

  test('renaming renames the stored entry and the loaded program, untrimmed and possibly empty', async () => {
    await edit(motor);
    await save();
    for (const name of ['  Spaced  ', '']) {
      await rename(name);
      expect((await list()).map((s) => s.name)).toEqual([name]);
      expect((await editorProgram())?.name).toBe(name);
    }
  });

  test('renaming changes only the name: nothing is loaded again', async () => {
    await edit(motor);
    await save();
    await rename('Renamed');
    expect(await loadedNames()).toEqual(['Motor #2 (test)']);
    expect(await editorProgram()).toEqual({ ...motor, name: 'Renamed' });
  });

  test('a save reports the very program it stored, not one edited meanwhile', async () => {
    await edit(motor);
    await page.evaluate(async () => {
      const { store, holder } = window.storeHarness;
      const saving = store.saveCurrentProgram();
      holder.loadProgram({ ...holder.program!, cycleTime: 500 });
      await saving;
    });
    expect(await page.evaluate(() => window.storeHarness.holder.saved)).toEqual([motor]);
  });

  test('a save pressed while a load is still pending writes the program it was pressed on into its own entry', async () => {
    await create('Motor');
    const motorId = (await currentId())!;
    await create('Pump');
    const pumpId = (await currentId())!;
    await load(motorId);
    await edit({ ...motor, name: 'Motor', cycleTime: 500 });
    // One task: the load of "Pump" is queued behind nothing yet unfinished, the save right after.
    await page.evaluate(
      async ([id]) => {
        const { store } = window.storeHarness;
        await Promise.all([store.loadProgramById(id), store.saveCurrentProgram()]);
      },
      [pumpId] as const,
    );
    expect(await currentId()).toBe(pumpId);
    expect((await editorProgram())?.name).toBe('Pump');
    // The edited "Motor" went into Motor's entry, and "Pump" was not reported as saved.
    expect(await page.evaluate(() => window.storeHarness.holder.saved.map((p) => p.name))).toEqual([]);
    await load(pumpId);
    expect(await editorProgram()).toMatchObject({ name: 'Pump', cycleTime: 100 });
    await load(motorId);
    expect(await editorProgram()).toMatchObject({ name: 'Motor', cycleTime: 500 });
  });

  test('a rename asked for while a load is pending renames the program it was asked for, not the loaded one', async () => {
    await create('Motor');
    const motorId = (await currentId())!;
    await create('Pump');
    const pumpId = (await currentId())!;
    await page.evaluate(
      async ([id]) => {
        const { store } = window.storeHarness;
        // Asked for while "Pump" is loaded; it runs after the load of "Motor".
        await Promise.all([store.loadProgramById(id), store.renameCurrentProgram('Pump 2')]);
      },
      [motorId] as const,
    );
    expect(await list()).toEqual([
      { id: motorId, name: 'Motor' },
      { id: pumpId, name: 'Pump 2' },
    ]);
    expect((await editorProgram())?.name).toBe('Motor');
  });

  test('renaming keeps unsaved edits out of the store', async () => {
    await edit(motor);
    await save();
    await edit({ ...motor, cycleTime: 500 });
    await rename('Renamed');
    expect(await editorProgram()).toEqual({ ...motor, name: 'Renamed', cycleTime: 500 });
    await load((await currentId())!);
    expect(await editorProgram()).toEqual({ ...motor, name: 'Renamed' });
  });

  test('renaming without a current program fails and changes nothing', async () => {
    await edit(motor);
    expect(await outcome('renameCurrentProgram', 'X')).toBe(
      'The loaded program is not a stored one, so it cannot be renamed.',
    );
    expect(await loadedNames()).toEqual(['Motor #2 (test)']);
  });

  test('deleting the current program leaves it in the editor as an unstored one', async () => {
    await edit(motor);
    await save();
    const [entry] = await list();
    await remove(entry!.id);
    expect(await list()).toEqual([]);
    expect(await currentId()).toBeNull();
    expect((await editorProgram())?.name).toBe('Motor #2 (test)');
    await save(); // stores it again, under a new entry
    expect((await list()).map((s) => s.name)).toEqual(['Motor #2 (test)']);
    expect(await currentId()).not.toBe(entry!.id);
  });

  test('deleting another program keeps the current one current', async () => {
    await create('First');
    const first = (await currentId())!;
    await create('Second');
    const second = (await currentId())!;
    await remove(first);
    expect(await currentId()).toBe(second);
    expect(await list()).toEqual([{ id: second, name: 'Second' }]);
  });

  test('a new program is the template under the name, stored at once and current', async () => {
    await create('Conveyor');
    const id = await currentId();
    expect(await list()).toEqual([{ id, name: 'Conveyor' }]);
    expect(await editorProgram()).toEqual({
      name: 'Conveyor',
      rungs: [{ id: 'rung-1', enabled: true, series: [] }],
      cycleTime: 100,
    });
    expect(await loadedNames()).toEqual(['Conveyor']);
  });

  test('a new program is loaded in the same step, so a save right after stores it under its own entry', async () => {
    await edit(motor);
    await save();
    const [motorEntry] = await list();
    // One task: create, then an edit and a save before the creation's write has finished.
    await page.evaluate(async () => {
      const { store, holder } = window.storeHarness;
      const creating = store.newProgram('Conveyor');
      holder.loadProgram({ ...holder.program!, cycleTime: 250 });
      await Promise.all([creating, store.saveCurrentProgram()]);
    });
    const entries = await list();
    expect(entries.map((s) => s.name)).toEqual(['Motor #2 (test)', 'Conveyor']);
    expect(await currentId()).toBe(entries[1]!.id);
    await load(motorEntry!.id);
    expect(await editorProgram()).toEqual(motor);
    await load(entries[1]!.id);
    expect((await editorProgram())?.cycleTime).toBe(250);
    expect(await loadedNames()).not.toContain('Untitled Program');
  });
});

describe('creation and save times', () => {
  const times = async () => {
    const { entries } = await inspect();
    return entries.map(({ value }) => {
      const { createdAt, savedAt } = value as { createdAt: number; savedAt: number };
      return { createdAt, savedAt };
    });
  };
  const openDocument = (program: LadderProgram) =>
    page.evaluate(async (p) => {
      const { store, codec } = window.storeHarness;
      await store.openDocument(codec.write(p));
    }, program);

  test.each([
    ['the first save', () => edit(motor).then(save)],
    ['a new program', () => create('Motor')],
    ['an opened file', () => openDocument(motor)],
  ])('an entry made by %s keeps its creation time through saves, renames, loads and a restart', async (_case, make) => {
    await make();
    const [made] = await times();
    expect(made!.createdAt).toBe(made!.savedAt);
    const id = (await currentId())!;
    let last = made!.savedAt;
    for (const step of [
      save,
      () => rename('Renamed'),
      () => load(id).then(save),
      () => openHarness().then(() => load(id).then(save)),
    ]) {
      await step();
      const [entry] = await times();
      expect(entry!.createdAt).toBe(made!.createdAt);
      expect(entry!.savedAt).toBeGreaterThan(last);
      last = entry!.savedAt;
    }
  });

  test('a save after the entry was deleted makes a new entry with its own creation time', async () => {
    await create('Motor');
    const [made] = await times();
    // Deleted behind the store's back, as by another window of the page.
    await page.evaluate(async (name) => {
      const db = await new Promise<IDBDatabase>((resolve, reject) => {
        const request = indexedDB.open(name);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error ?? new Error('the database did not open'));
      });
      const tx = db.transaction('programs', 'readwrite');
      tx.objectStore('programs').clear();
      await new Promise((resolve) => (tx.oncomplete = resolve));
      db.close();
    }, database);
    await save();
    const entries = await times();
    expect(entries).toHaveLength(1);
    expect(entries[0]!.createdAt).toBe(entries[0]!.savedAt);
    expect(entries[0]!.createdAt).toBeGreaterThan(made!.createdAt);
    expect((await list()).map((s) => s.name)).toEqual(['Motor']);
  });
});

describe('entries that cannot be read', () => {
  const times = { createdAt: 1, savedAt: 1 };

  test('an entry with a name is listed without reading its document; loading it says why it cannot be loaded', async () => {
    await edit(motor);
    await save();
    const [good] = await list();
    const valid = await page.evaluate((program) => window.storeHarness.codec.write(program), oven);
    await plant([
      { id: 90, name: 'Broken', ...times, document: '{"name": "Broken", "cycleTime": 100, "rungs": [' },
      { id: 91, name: 'Foreign', ...times, document: '{"title": "not a program"}' },
      { id: 92, name: 'Old shape', program: { name: 'Old shape' } },
      { id: 94, name: 'Untimed', document: valid },
    ]);
    expect(await list()).toEqual([
      good,
      { id: '90', name: 'Broken' },
      { id: '91', name: 'Foreign' },
      { id: '92', name: 'Old shape' },
      { id: '94', name: 'Untimed' },
    ]);
    expect(await takeErrors()).toEqual([]);

    for (const [id, reason] of [
      ['90', /^Cannot load stored program 90 \("Broken"\): its document cannot be read: ./],
      ['91', 'Cannot load stored program 91 ("Foreign"): its document cannot be read: program: "name" is missing'],
      ['92', 'Cannot load stored program 92 ("Old shape"): the entry holds no program document'],
      ['94', 'Cannot load stored program 94 ("Untimed"): the entry has no creation or save time'],
    ] as const) {
      expect(await outcome('loadProgramById', id)).toMatch(reason);
      // The editor and the current entry stay as they were.
      expect(await loadedNames()).toEqual(['Motor #2 (test)']);
      expect(await currentId()).toBe(good!.id);
    }

    // Listed, a damaged entry can be deleted like any other.
    await remove('90');
    expect((await list()).map((s) => s.id)).toEqual([good!.id, '91', '92', '94']);
    await load(good!.id);
    expect(await editorProgram()).toEqual(motor);
  });

  test('entries without a numeric key or a text name are skipped with a console error naming each, and break neither the list nor the others', async () => {
    await edit(motor);
    await save();
    const good = await list();
    await plant([
      { id: 93, ...times, name: 7, document: '{}' },
      { id: 95, ...times, document: '{}' },
      { id: 96, ...times, name: null, document: '{}' },
      { id: 97, ...times, name: ['a', 'b'], document: '{}' },
      { id: 98.5, ...times, name: 'Half', document: '{}' },
      { id: 'elsewhere', ...times, name: 'x', document: '{}' },
      { id: [1], ...times, name: 'Array key', document: '{}' },
    ]);
    expect(await list()).toEqual(good);
    // In the database's key order: numbers, then texts, then arrays.
    expect(await takeErrors()).toEqual([
      'Skipping stored program 93: the entry has no name',
      'Skipping stored program 95: the entry has no name',
      'Skipping stored program 96: the entry has no name',
      'Skipping stored program 97: the entry has no name',
      'Skipping stored program 98.5 ("Half"): the entry has no numeric id',
      'Skipping stored program "elsewhere" ("x"): the entry has no numeric id',
      'Skipping stored program [1]: the entry has no numeric id',
    ]);
    // The good entry still loads.
    await load(good[0]!.id);
    expect(await currentId()).toBe(good[0]!.id);
  });
});

describe('the name that the list shows', () => {
  // The list reads the name each entry keeps beside its document; every write puts both, so the
  // list shows what loading the entry gives.
  test.each([
    ['empty', ''],
    ['spaces kept', '  Spaced  '],
    ['beyond ASCII', 'Pumpe Grün 🔥 עברית'],
    ['controls and quotes', 'Tab\tnew\nline "quoted" back\\slash \u0000 \u2028'],
    ['combining marks', 'Cafe\u0301'],
    ['long', 'Motor '.repeat(2000)],
  ])("is the loaded program's after a save, a rename, a new program and an open (%s)", async (_case, name) => {
    const shownAndLoaded = async () => {
      const id = (await currentId())!;
      const shown = (await list()).find((s) => s.id === id)?.name;
      await load(id);
      return [shown, (await editorProgram())?.name];
    };
    await edit({ ...motor, name });
    await save();
    expect(await shownAndLoaded()).toEqual([name, name]);

    await edit(motor);
    await save(); // into the same entry, under another name
    await rename(name);
    expect(await shownAndLoaded()).toEqual([name, name]);

    await create(name);
    expect(await shownAndLoaded()).toEqual([name, name]);

    await page.evaluate(
      async (program) => {
        const { store, codec } = window.storeHarness;
        await store.openDocument(codec.write(program));
      },
      { ...pump, name },
    );
    expect(await shownAndLoaded()).toEqual([name, name]);
    expect(await takeErrors()).toEqual([]);
  });
});

describe('the database across versions', () => {
  test('one of the first version keeps every entry and its keys, gains the index of names, and lists from it', async () => {
    const [motorDocument, pumpDocument, ovenDocument] = await page.evaluate(
      (programs) => programs.map((program) => window.storeHarness.codec.write(program)),
      [motor, pump, oven],
    );
    await page.evaluate(([name, entries]) => window.storeHarness.plantFirstVersion(name, entries), [
      database,
      [
        { name: motor.name, document: motorDocument!, createdAt: 10, savedAt: 20 },
        { name: 'Broken', document: '{"name": "Broken"', createdAt: 30, savedAt: 30 },
        { document: ovenDocument!, createdAt: 40, savedAt: 40 },
        { name: pump.name, document: pumpDocument!, createdAt: 50, savedAt: 60 },
      ],
    ] as const);
    const before = await inspect();
    expect(before.version).toBe(1);
    expect(before.indexes).toEqual([]);
    expect(before.entries.map((e) => e.key)).toEqual([1, 2, 3, 4]);

    expect(await list()).toEqual([
      { id: '1', name: motor.name },
      { id: '2', name: 'Broken' },
      { id: '4', name: pump.name },
    ]);
    expect(await takeErrors()).toEqual(['Skipping stored program 3: the entry has no name']);
    // Nothing lost or changed, the nameless entry included.
    expect(await inspect()).toEqual({ version: 2, indexes: ['name'], entries: before.entries });

    await load('4');
    expect(await editorProgram()).toEqual(pump);
    // The key generator goes on where it was: a new entry comes last, under a key never given out.
    await create('Newest');
    expect(await currentId()).toBe('5');
    await openHarness(); // a restart opens the upgraded database as it is
    expect((await list()).map((s) => s.id)).toEqual(['1', '2', '4', '5']);
    await load('1');
    expect(await editorProgram()).toEqual(motor);
  });

  test('one of this version is opened as it is', async () => {
    await create('Motor');
    const made = await inspect();
    await openHarness();
    expect(await list()).toEqual([{ id: '1', name: 'Motor' }]);
    expect(await inspect()).toEqual(made);
    expect(made.indexes).toEqual(['name']);
  });
});

describe('a later version of the page', () => {
  test('can upgrade the database while this store has it open; the store then fails with the reason', async () => {
    await create('Motor');
    // Were the store to keep its connection, this open would be blocked until the page closes.
    const opened = await page.evaluate(
      (name) =>
        new Promise<string>((resolve) => {
          const request = indexedDB.open(name, 3);
          request.onblocked = () => resolve('blocked');
          request.onsuccess = () => {
            request.result.close();
            resolve(`opened at version ${request.result.version}`);
          };
          request.onerror = () => resolve(String(request.error));
        }),
      database,
    );
    expect(opened).toBe('opened at version 3');
    const failure = await page.evaluate(() =>
      window.storeHarness.store.listPrograms().then(
        () => 'resolved',
        (failure: unknown) => (failure instanceof DOMException ? failure.name : String(failure)),
      ),
    );
    expect(failure).toBe('VersionError');
  });
});
