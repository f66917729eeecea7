import { render } from 'preact';
import type { LadderProgram } from '../../core_facade/records';
import { PrintedPages, printedProgram } from './print_document';
import { printedDate } from './print_pages';
import { pageStyleRules, standaloneDocument } from './standalone_document';
import './print.css';

/** How far the preparation of a print has come, in pages. */
export interface PrintProgress {
  readonly done: number;
  readonly total: number;
}

/** Pages drawn in one step; between steps the window repaints and a cancel gets through. */
const pagesPerStep = 8;

const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/** The desktop host's print channel; it answers once its print dialog has been answered. */
interface HostPrint {
  postMessage(document: string): Promise<unknown>;
}

const hostPrint = (): HostPrint | undefined =>
  (window as { webkit?: { messageHandlers?: { print?: HostPrint } } }).webkit?.messageHandlers?.print;

/**
 * Prints the program: draws its printed pages into a document of their own beside the frame
 * (shown only in print), step by step so that a program of thousands of rungs keeps the window
 * responsive and can be cancelled, then hands it over. The desktop host takes it as a document
 * of its own and prints it in a web view of its own after its print dialog, so that this page
 * goes on answering while the pages are drawn and the print can be stopped; a browser prints
 * it with its own printing. Whatever happens, the printed document is gone afterwards. Gives
 * whether the print dialog was reached.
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
    const host = hostPrint();
    if (host === undefined) {
      window.print();
    } else {
      const styles = pageStyleRules(document.styleSheets);
      await host.postMessage(standaloneDocument(printed.name, styles, document_.outerHTML));
    }
    return true;
  } finally {
    for (const step of steps) render(null, step);
    document_.remove();
  }
}
