import { takePrintJob } from './print_job_store';
import { jobFault } from './print_request';
import './print.css';

/**
 * The page as a print view: takes the job the editor stored for the print asked for at
 * `requested`, shows its printed document and prints it, as the editor itself prints in a browser.
 * A view with nothing to print ends itself, its title saying why, so that the host reports it
 * instead of waiting for a print that never comes.
 */
export async function printStoredJob(requested: number): Promise<void> {
  let fault: string | undefined;
  try {
    const job = await takePrintJob();
    fault = jobFault(job, requested);
    if (job !== undefined && fault === undefined) {
      document.title = job.title;
      document.body.insertAdjacentHTML('beforeend', job.markup);
      window.print();
      return;
    }
  } catch (error) {
    fault = `The pages to print could not be read: ${String(error)}`;
  }
  document.title = fault ?? '';
  window.close();
}
