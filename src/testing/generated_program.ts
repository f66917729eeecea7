import type { LadderElement, LadderProgram, Series } from '../core_facade/records';
import { coil, nc, no } from './ladder_records';

// A large program for the tests and measurements that need one.

/**
 * Four shapes of rung in turn, each on its own addresses: rung i reads I:<i>/<n>, its first
 * contact reads I:<i>/0 and its last coil is Q:<i>/0, so power changes in one rung leave the
 * others alone. Every second rung holds a branch of two paths, so the rungs are drawn 100, 160,
 * 100, 160 high. The same count always gives the same program.
 */
export function generatedProgram(rungCount: number): LadderProgram {
  return {
    name: 'Generated',
    cycleTime: 100,
    rungs: Array.from({ length: rungCount }, (_, i) => ({
      id: `rung-${i}`,
      enabled: true,
      series: generatedSeries(i),
    })),
  };
}

/** Two contacts; an OR branch; a timer; an AND branch and a counter; each then a gate and the coil. */
function generatedSeries(i: number): Series {
  const input = (n: number) => `I:${i}/${n}`;
  // Bit instructions only: a data instruction whose address no table holds logs an error on
  // every scan, and the console would dominate what is measured.
  const gate: LadderElement = {
    type: 'gate',
    gateType: 'AND',
    inputs: [input(3), input(4), input(5), input(6)],
    outputAddress: `G:${i}`,
  };
  const end = [gate, coil(`Q:${i}/0`)];
  switch (i % 4) {
    case 0:
      return [no(input(0)), nc(input(1)), ...end];
    case 1: {
      const paths = [[no(input(1)), coil(`Q:${i}/1`)], [nc(input(2))]];
      return [no(input(0)), { type: 'branch', id: `branch-${i}`, logic: 'OR', paths }, ...end];
    }
    case 2:
      return [
        no(input(0)),
        { type: 'timer', timerType: 'TON', instanceId: `T${i}`, preset: 1000, accumulated: 0 },
        ...end,
      ];
    default:
      return [
        { type: 'branch', id: `branch-${i}`, logic: 'AND', paths: [[no(input(0))], [nc(input(1))]] },
        { type: 'counter', counterType: 'CTU', instanceId: `C${i}`, preset: 10, current: 0 },
        ...end,
      ];
  }
}

/**
 * The generated program with a comment on every rung and a symbol (name and description) for
 * every address it uses: the same drawing work plus everything that annotations add.
 */
export function annotatedProgram(program: LadderProgram, addresses: Iterable<string>): LadderProgram {
  const symbols = [...new Set(addresses)].sort().map((address, n) => ({
    address,
    name: `TAG_${n}`,
    description: `Point ${address} of the generated line`,
  }));
  return {
    ...program,
    rungs: program.rungs.map((rung, i) => ({ ...rung, comment: `Rung ${i + 1}: what this step of the line does` })),
    symbols,
  };
}
