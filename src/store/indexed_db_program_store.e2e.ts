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

describe('entries that cannot be read', () => {
  test('are skipped with a console error naming each, and break neither the list nor the others', async () => {
    await edit(motor);
    await save();
    const good = await list();
    const valid = { name: 'x', createdAt: 1, savedAt: 1 };
    await page.evaluate(([name, entries]) => window.storeHarness.plant(name, entries), [
      database,
      [
        { id: 90, ...valid, name: 'Broken', document: '{"name": "Broken", "cycleTime": 100, "rungs": [' },
        { id: 91, ...valid, name: 'Foreign', document: '{"title": "not a program"}' },
        { id: 92, name: 'Old shape', program: { name: 'Old shape' } },
        { id: 'elsewhere', ...valid, document: '{}' },
        { id: 93, ...valid, name: 7, document: '{}' },
      ],
    ] as const);
    expect(await list()).toEqual(good);
    const errors = await takeErrors();
    expect(errors).toHaveLength(5);
    expect(errors[0]).toMatch(/^Skipping stored program 90 \("Broken"\): its document cannot be read: /);
    expect(errors[1]).toBe(
      'Skipping stored program 91 ("Foreign"): its document cannot be read: program: "name" is missing',
    );
    expect(errors[2]).toBe('Skipping stored program 92 ("Old shape"): the entry holds no program document');
    expect(errors[3]).toBe('Skipping stored program 93: the entry has no name');
    expect(errors[4]).toBe('Skipping stored program "elsewhere" ("x"): the entry has no numeric id');

    // Loading a bad entry fails with its reason and leaves the editor as it was.
    expect(await outcome('loadProgramById', '90')).toMatch(
      /^Cannot load stored program 90 \("Broken"\): its document cannot be read/,
    );
    expect(await loadedNames()).toEqual(['Motor #2 (test)']);
    // The good entry still loads.
    await load(good[0]!.id);
    expect(await currentId()).toBe(good[0]!.id);
  });
});
