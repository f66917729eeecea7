import type { ComponentChildren } from 'preact';
import type { Core } from '../core_facade/core';
import type { EngineBinding } from '../core_facade/engine_binding';
import { createProgramStore } from '../store/core_program_store';
import type { ProgramStore } from '../store/program_store';
import { ProgramManager } from './program_manager';
import { useProgramOutput } from './print/program_output';

/**
 * The program manager for the frame's header, on the page's core: one store for the life of the
 * page, the binding's program, and the core's document writer for the export.
 */
export function programManagerSlot(
  core: Pick<Core, 'engine' | 'documents' | 'maxDocumentBytes' | 'untitledProgram'> & Partial<Pick<Core, 'exchange'>>,
  store: ProgramStore = createProgramStore(core),
): (binding: EngineBinding, selectedRung?: number) => ComponentChildren {
  return (binding, selectedRung) => (
    <ManagerWithOutput binding={binding} selectedRung={selectedRung}>
      {(outputButtons) => (
        <ProgramManager
          store={store}
          program={binding.program}
          modified={binding.modified}
          writeDocument={(program) => core.documents.write(program)}
          maxDocumentBytes={core.maxDocumentBytes}
          exchange={core.exchange}
          outputButtons={outputButtons}
        />
      )}
    </ManagerWithOutput>
  );
}

/** Printing and pictures of the binding's program, their buttons handed to the manager. */
function ManagerWithOutput({
  binding,
  selectedRung,
  children,
}: {
  readonly binding: EngineBinding;
  readonly selectedRung: number | undefined;
  readonly children: (outputButtons: ComponentChildren) => ComponentChildren;
}) {
  const output = useProgramOutput(binding.program, binding.state, selectedRung);
  return (
    <>
      {children(output.buttons)}
      {output.views}
    </>
  );
}
