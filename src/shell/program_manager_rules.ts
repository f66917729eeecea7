// The program manager's rules that do not depend on the page: texts, names and what counts as a
// press outside the manager.

export const deleteQuestion = 'Are you sure you want to delete this program?';
export const untitledProgramName = 'Untitled Program';

/** The name a new program gets from the dialog's text: trimmed, or the untitled name when blank. */
export function newProgramName(text: string): string {
  const trimmed = text.trim();
  return trimmed === '' ? untitledProgramName : trimmed;
}

/** Whether a press on `target` lies outside the manager's container (dialogs included). */
export function isOutsidePress(container: Node | null, target: EventTarget | null): boolean {
  if (container === null) return false;
  return !(target instanceof Node && container.contains(target));
}

/** Writes a store failure to the console, naming the operation that failed. */
export function reportStoreFailure(operation: string, failure: unknown): void {
  console.error(`${operation} failed:`, failure instanceof Error ? failure.message : failure);
}
