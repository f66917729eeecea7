import type { PrintJob } from './print_job_store';

// The rules of the page loaded as a print view: the address that asks for it, and which stored
// job it may print.

/** The query parameter of a print view's address: when the print was asked for (ms since epoch). */
export const printRequestParameter = 'print';

/**
 * When the print this view is for was asked for, if the page was loaded as a print view (its
 * address has `?print=`); NaN when that time is unreadable, so that no job matches it.
 */
export function printRequestOf(search: string): number | undefined {
  const value = new URLSearchParams(search).get(printRequestParameter);
  if (value === null) return undefined;
  return /^\d+$/.test(value) ? Number(value) : Number.NaN;
}

/**
 * How long before the print was asked for its job may have been stored. The editor stores the job
 * and asks to print at once, so a job older than this was left by an earlier print (one whose
 * dialog was cancelled before its view read the job) and must not print in this one's place.
 */
export const jobLeadTime = 60_000;
/** The same clock read a little apart in two processes: a job stored just "after" its request. */
export const clockSlack = 2_000;

export const noJobText = 'No pages to print were found: the editor stored none for this print.';
export const staleJobText = 'The pages found were stored for an earlier print, so they were not printed.';

/** Why `job` must not be printed for the print asked for at `requested`; undefined when it may. */
export function jobFault(job: PrintJob | undefined, requested: number): string | undefined {
  if (job === undefined) return noJobText;
  const fresh = job.stored >= requested - jobLeadTime && job.stored <= requested + clockSlack;
  return fresh ? undefined : staleJobText;
}
