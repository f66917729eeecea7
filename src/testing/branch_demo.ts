import type { LadderProgram } from '../core_facade/records';
import demoDocument from '../model/testdata/branch_demo.json';

/** The demonstration program, exactly as the application loads it on start: the model's golden document. */
export const branchDemo = demoDocument as LadderProgram;
