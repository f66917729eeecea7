import { render } from 'preact';
import { useEffect, useState } from 'preact/hooks';
import type { LadderProgram } from '../../core/records';
import { IndexedDbProgramStore } from '../../store/indexed_db_program_store';
import type { ProgramHolder } from '../../store/program_store';
import { harnessCodec } from '../../store/harness/harness_codec';
import { ProgramManager } from '../program_manager';
import '../../theme/theme.css';

// The program manager on the real IndexedDB store and the theme, with an editor stand-in that
// redraws the manager whenever a program is loaded, as the frame does on engine notifications.

class HarnessEditor implements ProgramHolder {
  program: LadderProgram | undefined;
  private readonly listeners = new Set<() => void>();
  loadProgram(program: LadderProgram): void {
    this.program = program;
    this.listeners.forEach((listener) => listener());
  }
  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }
}

const editor = new HarnessEditor();
const store = new IndexedDbProgramStore({
  holder: editor,
  codec: harnessCodec,
  newProgramTemplate: (name) => ({ name, rungs: [{ id: 'rung-1', enabled: true, series: [] }], cycleTime: 100 }),
  databaseName: new URLSearchParams(location.search).get('db') ?? 'manager-harness',
});

function Frame() {
  const [program, setProgram] = useState(editor.program);
  useEffect(() => editor.subscribe(() => setProgram(editor.program)), []);
  return <ProgramManager store={store} program={program} writeDocument={harnessCodec.write} />;
}

export interface ManagerHarness {
  /** Puts a program into the editor, as the frame's commands do. */
  load(program: LadderProgram): void;
  program(): LadderProgram | undefined;
  document(): string | undefined;
}

declare global {
  interface Window {
    managerHarness: ManagerHarness;
  }
}

window.managerHarness = {
  load: (program) => editor.loadProgram(program),
  program: () => editor.program,
  document: () => (editor.program === undefined ? undefined : harnessCodec.write(editor.program)),
};
const root = document.getElementById('root');
if (root) render(<Frame />, root);
