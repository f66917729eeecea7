// Export of the current program as a JSON file: the download address and the file name, both
// pure, and the link click that hands them to the web view (the desktop host turns a download
// into its Save dialog).

/** Prefix of the download address; the percent-encoded document follows it. */
export const exportAddressPrefix = 'data:text/json;charset=utf-8,';

/**
 * Percent-encodes text as UTF-8, as encodeURIComponent does, except that this never throws: a
 * lone surrogate (which a name may carry) is written as U+FFFD, as any UTF-8 encoder writes it.
 */
export function percentEncode(text: string): string {
  // With the u flag a surrogate matches only when it is not half of a pair.
  return encodeURIComponent(text.replace(/\p{Surrogate}/gu, '\uFFFD'));
}

/** The `data:` address that carries the document. */
export function exportAddress(documentText: string): string {
  return exportAddressPrefix + percentEncode(documentText);
}

/**
 * The file name for a program name: each UTF-16 code unit other than an ASCII letter or digit
 * becomes "_" (a character outside the Basic Multilingual Plane gives two), then lower case,
 * then ".json".
 */
export function exportFileName(programName: string): string {
  // Without the u flag the class matches single code units.
  return `${programName.replace(/[^A-Za-z0-9]/g, '_').toLowerCase()}.json`;
}

/** What one export hands to the web view. */
export interface ExportDownload {
  readonly address: string;
  readonly fileName: string;
}

export function exportDownload(programName: string, documentText: string): ExportDownload {
  return { address: exportAddress(documentText), fileName: exportFileName(programName) };
}

/** Offers the download by clicking a link with a `download` name; nothing is reported back. */
export function offerDownload(download: ExportDownload, page: Document = document): void {
  const link = page.createElement('a');
  link.href = download.address;
  link.download = download.fileName;
  link.style.display = 'none';
  page.body.appendChild(link);
  link.click();
  link.remove();
}
