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

/** The store operations whose failure the user is told of. */
export type StoreOperation = 'list' | 'load' | 'save' | 'rename' | 'delete' | 'new';

const failureSentences: Record<StoreOperation, string> = {
  list: 'The stored programs could not be listed',
  load: 'The program was not loaded',
  save: 'The program was not saved',
  rename: 'The program was not renamed',
  delete: 'The program was not deleted',
  new: 'The new program was loaded but not saved',
};

/** Why, in words: the failure's message, or what its kind means when it brings none. */
function failureReason(failure: unknown): string {
  if (!(failure instanceof Error)) return String(failure);
  if (failure.message !== '') return failure.message;
  // The browser's storage reports a full quota by name alone.
  if (failure.name === 'QuotaExceededError') return 'the storage for programs is full';
  return failure.name;
}

/** What the page tells the user when a store operation failed: what did not happen, and why. */
export function storeFailureText(operation: StoreOperation, failure: unknown): string {
  return `${failureSentences[operation]}: ${failureReason(failure)}`;
}
