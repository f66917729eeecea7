import { openDB, type DBSchema } from 'idb';

// The print handed over from the editor to the page that prints it. The desktop host prints from
// a hidden view of this page in a web process of its own, which it can stop at once when the
// print is cancelled; that view reads the job here, in the page's own IndexedDB, which the host
// keeps for every view of the page. There is one job at a time: a new print replaces the last.

export const printJobDatabaseName = 'rungwerk-print';
export const printJobObjectStore = 'jobs';
const jobKey = 'current';

/** A print as the editor stored it: its printed pages, drawn already. */
export interface PrintJob {
  /** The program's name, the title of the printed document. */
  readonly title: string;
  /** The printed document: its markup, drawn by the page's own style rules. */
  readonly markup: string;
  /** When the job was stored, in milliseconds since the epoch. */
  readonly stored: number;
}

interface PrintJobDatabase extends DBSchema {
  jobs: { key: string; value: PrintJob };
}

const openJobs = () =>
  openDB<PrintJobDatabase>(printJobDatabaseName, 1, {
    upgrade(db) {
      db.createObjectStore(printJobObjectStore);
    },
  });

/** Stores `job` in place of any earlier one; resolves once the page that prints can read it. */
export async function storePrintJob(job: PrintJob): Promise<void> {
  const db = await openJobs();
  try {
    // Nothing of a print has to outlast a crash: it is stored for a moment, not kept.
    const tx = db.transaction(printJobObjectStore, 'readwrite', { durability: 'relaxed' });
    await Promise.all([tx.store.put(job, jobKey), tx.done]);
  } finally {
    db.close();
  }
}

/**
 * Takes the stored job out of the store: it is read once, whatever comes of it, so that no job
 * prints twice. Undefined when there is none, or when what is stored is no job.
 */
export async function takePrintJob(): Promise<PrintJob | undefined> {
  const db = await openJobs();
  try {
    const tx = db.transaction(printJobObjectStore, 'readwrite', { durability: 'relaxed' });
    const [value] = await Promise.all([tx.store.get(jobKey), tx.store.delete(jobKey), tx.done]);
    return isPrintJob(value) ? value : undefined;
  } finally {
    db.close();
  }
}

function isPrintJob(value: unknown): value is PrintJob {
  if (typeof value !== 'object' || value === null) return false;
  const job = value as Record<string, unknown>;
  return typeof job.title === 'string' && typeof job.markup === 'string' && typeof job.stored === 'number';
}
