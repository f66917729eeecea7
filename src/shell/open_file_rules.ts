/** Why a chosen file is not read at all, or nothing when it may be read. */
export function openFileRefusal(file: { readonly name: string; readonly size: number }, maxBytes: number): string | undefined {
  if (file.size <= maxBytes) return undefined;
  const megabytes = Math.round((maxBytes / (1024 * 1024)) * 10) / 10;
  return `Cannot open ${file.name}: the file is larger than ${megabytes} MiB, the most a program document may hold.`;
}
