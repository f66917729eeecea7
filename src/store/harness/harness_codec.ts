import type { LadderProgram } from '../../core/records';
import type { ProgramDocumentCodec } from '../program_store';

// Stand-in for the core's document codec in the store's browser tests: two-space JSON out, and a
// reader that refuses what is not a program (the checks that matter for skipping bad entries).
export const harnessCodec: ProgramDocumentCodec = {
  write: (program) => JSON.stringify(program, null, 2),
  read(text) {
    let value: unknown;
    try {
      value = JSON.parse(text);
    } catch (failure) {
      return { error: String(failure) };
    }
    if (typeof value !== 'object' || value === null) return { error: 'not an object' };
    const { name, cycleTime, rungs } = value as Record<string, unknown>;
    if (typeof name !== 'string' || typeof cycleTime !== 'number' || !Array.isArray(rungs)) {
      return { error: 'not a ladder program' };
    }
    return { program: value as LadderProgram };
  },
};
