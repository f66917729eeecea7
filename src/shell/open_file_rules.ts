/**
 * The largest file "Open File…" reads. Far above any program a person builds (a program of
 * thousands of rungs is a few megabytes), and far below what the reader could take, so that a
 * wrongly chosen large file is refused at once instead of being read into the page.
 */
export const maxOpenFileBytes = 64 * 1024 * 1024;

/** Why a chosen file is not read at all, or nothing when it may be read. */
export function openFileRefusal(
  file: { readonly name: string; readonly size: number },
  maxBytes: number = maxOpenFileBytes,
): string | undefined {
  const limit = Math.min(maxBytes, maxOpenFileBytes);
  if (file.size <= limit) return undefined;
  const megabytes = Math.round((limit / (1024 * 1024)) * 10) / 10;
  return `Cannot open ${file.name}: the file is larger than ${megabytes} MiB, the most a program document may hold.`;
}
