import { describe, expect, test } from 'vitest';
import { creationDateTime, isPlcopenFile, notImportedMessage, plcopenDownload, plcopenFileName } from './plcopen_file';

describe('the PLCopen XML file', () => {
  test.each([
    ['Branch Demo', 'branch_demo.xml'],
    ['Untitled Program', 'untitled_program.xml'],
    ['Motor #2 (test)', 'motor__2__test_.xml'],
    ['Müller', 'm_ller.xml'],
    ['', '.xml'],
    ['report.json', 'report_json.xml'],
  ])('%j is exported as %j, by the export rule with .xml', (name, fileName) => {
    expect(plcopenFileName(name)).toBe(fileName);
  });

  test("the download carries the file as the core made it, under the export rule's name", async () => {
    const bytes = new TextEncoder().encode('<a b="Müller &amp; 1"/>\n');
    const file = new Blob([bytes.subarray(0, 5), bytes.subarray(5)], { type: 'application/xml' });
    const blobs: Blob[] = [];
    const download = plcopenDownload('A', file, (blob) => {
      blobs.push(blob);
      return 'blob:page/1';
    });
    expect(download).toEqual({ address: 'blob:page/1', fileName: 'a.xml' });
    expect(blobs).toEqual([file]);
    expect(new Uint8Array(await blobs[0]!.arrayBuffer())).toEqual(bytes);
  });

  test.each([
    ['plant.xml', true],
    ['PLANT.XML', true],
    ['plant.json', false],
    ['plant.xml.json', false],
    ['xml', false],
  ])('%j is opened as PLCopen XML: %j', (name, expected) => {
    expect(isPlcopenFile(name)).toBe(expected);
  });

  test('the header time stamp is an xsd:dateTime in UTC to the second', () => {
    expect(creationDateTime(Date.UTC(2026, 11, 15, 20, 1, 2, 345))).toBe('2026-12-15T20:01:02Z');
  });

  test('what an import left out is one message, and nothing when nothing was', () => {
    expect(notImportedMessage('a.xml', [])).toBeUndefined();
    expect(notImportedMessage('a.xml', ['SR block (localId 4)', 'jump (localId 9)'])).toBe(
      'Not imported from a.xml: SR block (localId 4); jump (localId 9).',
    );
  });
});
