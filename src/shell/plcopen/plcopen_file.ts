import { exportFileName, type ExportDownload } from '../program_export';

// The PLCopen XML file of a program: its name and download address, and the messages after an
// export or an import.

/** The export's file-name rule, with ".xml" in place of ".json". */
export function plcopenFileName(programName: string): string {
  return exportFileName(programName).replace(/\.json$/, '.xml');
}

/**
 * The download of the core's file as it is, from a blob: address of the page's own: a file of
 * tens of megabytes as a data: address would take the browser seconds to percent-encode and as
 * many to read back. The address holds the bytes until `releaseDownload`.
 */
export function plcopenDownload(
  programName: string,
  file: Blob,
  addressOf: (blob: Blob) => string = (blob) => URL.createObjectURL(blob),
): ExportDownload {
  return { address: addressOf(file), fileName: plcopenFileName(programName) };
}

/**
 * Lets the browser free the bytes once the download has surely taken them: it reads the address
 * after the click returns, and the page is never told when, so it keeps the bytes a minute.
 */
export function releaseDownload(download: ExportDownload): void {
  setTimeout(() => URL.revokeObjectURL(download.address), 60_000);
}

/** Whether a chosen file is opened as PLCopen XML rather than as a program document. */
export function isPlcopenFile(fileName: string): boolean {
  return /\.xml$/i.test(fileName);
}

/** The file header's time stamp: an xsd:dateTime in UTC to the second. */
export function creationDateTime(now: number): string {
  return new Date(now).toISOString().replace(/\.\d{3}Z$/, 'Z');
}

/** The one message after an import that left something out, or nothing. */
export function notImportedMessage(fileName: string, lines: readonly string[]): string | undefined {
  if (lines.length === 0) return undefined;
  return `Not imported from ${fileName}: ${lines.join('; ')}.`;
}
