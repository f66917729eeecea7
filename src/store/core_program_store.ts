import type { Core, CoreEngine } from '../core/core';
import type { LadderProgram } from '../core/records';
import { IndexedDbProgramStore } from './indexed_db_program_store';
import type { ProgramHolder } from './program_store';

// The program store on the page's core: programs are loaded into the core's engine (the frame's
// binding hears of each load through its subscription), and documents are written and read by
// the core's writer and reader.

/** The engine as the store sees it: its program now, and loading another. */
export function engineProgramHolder(engine: CoreEngine): ProgramHolder {
  return {
    get program() {
      return engine.getProgram();
    },
    loadProgram: (program) => engine.loadProgram(program),
  };
}

/**
 * The new-program template under a name. Only the core makes the template (its rung id comes from
 * the clock, its members in their fixed order), and it hands it out by loading it; the store then
 * loads the named copy, so the intermediate load is never drawn.
 */
function newProgramTemplate(engine: CoreEngine, now: () => number, name: string): LadderProgram {
  engine.commands.loadUntitledProgram(now());
  const template = engine.getProgram();
  if (template === undefined) throw new Error('the core made no new-program template');
  return { ...template, name };
}

export function createProgramStore(
  core: Pick<Core, 'engine' | 'documents'>,
  now: () => number = Date.now,
  databaseName?: string,
): IndexedDbProgramStore {
  return new IndexedDbProgramStore({
    holder: engineProgramHolder(core.engine),
    codec: core.documents,
    newProgramTemplate: (name) => newProgramTemplate(core.engine, now, name),
    now,
    ...(databaseName === undefined ? {} : { databaseName }),
  });
}
