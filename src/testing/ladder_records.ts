import type { BranchElement, LadderElement, LadderProgram, Rung, Series } from '../core_facade/records';

// Short builders for the records that tests write by hand.

/** A normally open contact. */
export const no = (address: string): LadderElement => ({ type: 'contact', contactType: 'NO', address });
/** A normally closed contact. */
export const nc = (address: string): LadderElement => ({ type: 'contact', contactType: 'NC', address });
/** An output coil. */
export const coil = (address: string): LadderElement => ({ type: 'coil', coilType: 'OTE', address });
/** A branch of the given paths, with id "b". */
export const branch = (logic: string, ...paths: Series[]): BranchElement => ({ type: 'branch', id: 'b', logic, paths });

/** A rung holding the given series. */
export function rungOf(series: Series, id = 'rung-test'): Rung {
  return { id, enabled: true, series };
}

/** The seal-in rung: start I:0/0 or the output's own contact Q:0/0, stop I:0/1 (NC), coil Q:0/0. */
export function sealInRung(id = 'rung-seal'): Rung {
  return rungOf([branch('OR', [no('I:0/0')], [no('Q:0/0')]), nc('I:0/1'), coil('Q:0/0')], id);
}

/** A program of the given rungs. */
export function programOf(rungs: readonly Rung[]): LadderProgram {
  return { name: 'Test', cycleTime: 100, rungs };
}

/** A rung whose output Q:n/0 reads its own contact (NC): it flips every scan, the densest lane there is. */
export function flipRung(n: number): Rung {
  return rungOf([nc(`Q:${n}/0`), coil(`Q:${n}/0`)], `flip-${n}`);
}

/** A rung of on-delay timer Tn of `preset` that restarts itself (its done bit B:n/0 opens its NC contact). */
export function restartingTimerRung(n: number, preset: number): Rung {
  return rungOf(
    [
      nc(`B:${n}/0`),
      { type: 'timer', timerType: 'TON', instanceId: `T${n}`, preset, accumulated: 0 },
      coil(`B:${n}/0`),
    ],
    `timer-${n}`,
  );
}
