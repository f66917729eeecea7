import { render } from 'preact';
import { loadCore } from '../../core_facade/core';
import { useEngineBinding } from '../../core_facade/engine_binding';
import type { LadderProgram } from '../../core_facade/records';
import { createProgramStore } from '../../store/core_program_store';
import { programManagerSlot } from '../program_manager_slot';
import '../../theme/theme.css';

// The program manager as the frame mounts it: on the page's core and its engine, with the store
// in IndexedDB (a database per test, named in the address) and the theme.

const core = await loadCore();
const databaseName = new URLSearchParams(location.search).get('db') ?? 'manager-harness';

const programManager = programManagerSlot(core, createProgramStore(core, Date.now, databaseName));

function Frame() {
  return <>{programManager(useEngineBinding(core.engine))}</>;
}

export interface ManagerHarness {
  /** Loads a program into the engine, as the frame's commands do. */
  load(program: LadderProgram): void;
  program(): LadderProgram | undefined;
  /** The loaded program's document, as the core writes it. */
  document(): string | undefined;
}

declare global {
  interface Window {
    managerHarness: ManagerHarness;
  }
}

window.managerHarness = {
  load: (program) => core.engine.loadProgram(program),
  program: () => core.engine.getProgram(),
  document() {
    const program = core.engine.getProgram();
    return program === undefined ? undefined : core.documents.write(program);
  },
};
const root = document.getElementById('root');
if (root) render(<Frame />, root);
