import type { LadderElement, LadderProgram, Rung } from '../core/records';

// A large program for the tests and measurements that need one in the page.

const contact = (address: string, contactType = 'NO'): LadderElement => ({ type: 'contact', contactType, address });

/**
 * Rungs of 3 to 8 instructions of several kinds, every third with an OR branch, each ending with
 * its coil Q:<rung>. The same count always gives the same program.
 */
export function generatedProgram(rungCount: number): LadderProgram {
  const kinds: ((n: number) => LadderElement)[] = [
    (n) => contact(`I:${n % 64}`),
    (n) => contact(`I:${n % 64}`, 'NC'),
    (n) => ({ type: 'timer', timerType: 'TON', instanceId: `T${n}`, preset: 1000, accumulated: 0 }),
    (n) => ({ type: 'counter', counterType: 'CTU', instanceId: `C${n}`, preset: 10, current: 0 }),
    // Bit instructions only: a data instruction whose address no table holds logs an error on
    // every scan, and the console would dominate what is measured.
    (n) => ({ type: 'gate', gateType: 'AND', inputs: [`I:${n % 64}`, `I:${(n + 1) % 64}`], outputAddress: `G:${n}` }),
    (n) => ({ type: 'oneshot', address: `I:${n % 64}`, edgeType: 'RISING' }),
    () => ({ type: 'noop' }),
  ];
  const rungs: Rung[] = [];
  for (let index = 0; index < rungCount; index++) {
    const series: LadderElement[] = [];
    for (let slot = 0; slot < 3 + (index % 6); slot++) series.push(kinds[(index + slot) % kinds.length]!(index * 16 + slot));
    if (index % 3 === 0) {
      series.push({ type: 'branch', id: `branch-${index}`, logic: 'OR', paths: [[contact(`I:${index % 7}`)], [contact(`I:${index % 5}`, 'NC')]] });
    }
    series.push({ type: 'coil', coilType: 'OUTPUT', address: `Q:${index}` });
    rungs.push({ id: `rung-${index}`, enabled: true, series });
  }
  return { name: 'Generated', cycleTime: 100, rungs };
}
