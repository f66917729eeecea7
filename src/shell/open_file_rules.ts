/**
 * Why a chosen file is not read at all, or nothing when it may be read. The only limit is the
 * core reader's own (`maxBytes`): whatever the writer wrote from a program the editor held (an
 * export) must open again, and the editor holds programs of any size that it can build, so no
 * smaller limit of the page's may refuse such a document. A file above it is refused before a
 * byte of it is read.
 */
export function openFileRefusal(
  file: { readonly name: string; readonly size: number },
  maxBytes: number,
): string | undefined {
  if (file.size <= maxBytes) return undefined;
  const megabytes = Math.round((maxBytes / (1024 * 1024)) * 10) / 10;
  return `Cannot open ${file.name}: the file is larger than ${megabytes} MiB, the most a program document may hold.`;
}
