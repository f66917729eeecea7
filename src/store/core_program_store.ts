import type { Core, CoreEngine } from '../core_facade/core';
import { IndexedDbProgramStore } from './indexed_db_program_store';
import type { ProgramHolder } from './program_store';

// The program store on the page's core: programs are loaded into the core's engine (the frame's
// binding hears of each load through its subscription), and documents are written and read by
// the core's writer and reader.

/** The engine as the store sees it: its program now, loading another, and its saved state. */
export function engineProgramHolder(engine: CoreEngine): ProgramHolder {
  return {
    get program() {
      return engine.getProgram();
    },
    loadProgram: (program) => engine.loadProgram(program),
    renameProgram: (name) => engine.renameProgram(name),
    markSaved: (program) => engine.markSaved(program),
  };
}

export function createProgramStore(
  core: Pick<Core, 'engine' | 'documents' | 'untitledProgram'>,
  now: () => number = Date.now,
  databaseName?: string,
): IndexedDbProgramStore {
  return new IndexedDbProgramStore({
    holder: engineProgramHolder(core.engine),
    codec: core.documents,
    // The core's template (its rung id from the clock, its members in their fixed order) under
    // the name, which keeps its place as the first member.
    newProgramTemplate: (name) => ({ ...core.untitledProgram(now()), name }),
    now,
    ...(databaseName === undefined ? {} : { databaseName }),
  });
}
