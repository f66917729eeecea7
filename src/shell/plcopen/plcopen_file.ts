import { exportFileName, percentEncode, type ExportDownload } from '../program_export';

// The PLCopen XML file of a program: its name and download address, and the messages after an
// export or an import.

export const plcopenAddressPrefix = 'data:application/xml;charset=utf-8,';

/** The export's file-name rule, with ".xml" in place of ".json". */
export function plcopenFileName(programName: string): string {
  return exportFileName(programName).replace(/\.json$/, '.xml');
}

export function plcopenDownload(programName: string, xmlText: string): ExportDownload {
  return { address: plcopenAddressPrefix + percentEncode(xmlText), fileName: plcopenFileName(programName) };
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
