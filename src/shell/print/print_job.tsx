import { render } from 'preact';
import type { LadderProgram } from '../../core_facade/records';
import { PrintedPages, printedProgram } from './print_document';
import { printedDate } from './print_pages';
import { storePrintJob } from './print_job_store';
import './print.css';

/** How far the preparation of a print has come, in pages. */
export interface PrintProgress {
  readonly done: number;
  readonly total: number;
}

/** Pages drawn in one step; between steps the window repaints and a cancel gets through. */
const pagesPerStep = 8;

const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/**
 * Prints the program: draws its printed pages into a document of their own beside the frame
 * (shown only in print), step by step so that a program of thousands of rungs keeps the window
 * responsive and can be cancelled, then stores it as the print job and asks to print. A browser
 * prints it from this page; the desktop host answers with its print dialog and prints the stored
 * job from a hidden view of this page in a process of its own, so that this page goes on
 * answering while the pages are drawn and the print can be stopped. Whatever happens, the
 * printed document is gone afterwards. Gives whether the print dialog was reached.
 */
export async function printProgram(
  program: LadderProgram,
  onProgress: (progress: PrintProgress) => void,
  cancelled: () => boolean,
  now: Date = new Date(),
): Promise<boolean> {
  const printed = printedProgram(program, printedDate(now));
  const total = printed.pages.length;
  const document_ = document.createElement('div');
  document_.className = 'print-document';
  document.body.appendChild(document_);
  const steps: HTMLElement[] = [];
  try {
    for (let first = 0; first < total; first += pagesPerStep) {
      onProgress({ done: first, total });
      await nextTask();
      if (cancelled()) return false;
      const step = document.createElement('div');
      document_.appendChild(step);
      steps.push(step);
      render(<PrintedPages printed={printed} first={first} end={Math.min(total, first + pagesPerStep)} />, step);
    }
    onProgress({ done: total, total });
    await nextTask();
    if (cancelled()) return false;
    // The desktop host prints from a view of its own, which reads the printed document there.
    await storePrintJob({ title: printed.name, markup: document_.outerHTML, stored: Date.now() });
    window.print();
    return true;
  } finally {
    for (const step of steps) render(null, step);
    document_.remove();
  }
}
