// @vitest-environment happy-dom
import { describe, expect, test, vi } from 'vitest';
import {
  exportAddress,
  exportAddressPrefix,
  exportDownload,
  exportFileName,
  offerDownload,
  percentEncode,
} from './program_export';

describe('export file name', () => {
  test.each([
    ['Branch Demo', 'branch_demo.json'],
    ['Untitled Program', 'untitled_program.json'],
    ['Motor #2 (test)', 'motor__2__test_.json'],
    ['Pumpe Grün', 'pumpe_gr_n.json'], // ü: one code unit, one "_"
    ['Ofen 🔥 2', 'ofen____2.json'], // outside the BMP: two code units, two "_"
    ['', '.json'],
    ['ABC-xyz_09.json', 'abc_xyz_09_json.json'],
    ['İstanbul', '_stanbul.json'], // no letter outside ASCII survives, even one that lower-cases to ASCII
    ['K\u212A', 'k_.json'], // the Kelvin sign lower-cases to "k" but is not an ASCII letter
    ['\ud800x', '_x.json'], // a lone surrogate is one code unit
  ])('%j gives %j', (name, fileName) => {
    expect(exportFileName(name)).toBe(fileName);
  });
});

describe('percent-encoding of the document', () => {
  test.each([
    ['{\n  "name": "Branch Demo"\n}', '%7B%0A%20%20%22name%22%3A%20%22Branch%20Demo%22%0A%7D'],
    ["-_.!~*'()", "-_.!~*'()"],
    ['#%&+/:;=?@[]$,', '%23%25%26%2B%2F%3A%3B%3D%3F%40%5B%5D%24%2C'],
    ['ü', '%C3%BC'],
    ['€', '%E2%82%AC'],
    ['🔥', '%F0%9F%94%A5'],
    ['\u007f\u0000', '%7F%00'],
    ['\ud800', '%EF%BF%BD'], // a lone surrogate is written as U+FFFD instead of failing the export
    ['\udc00\ud83d\ud83d\udd25\ud800', '%EF%BF%BD%EF%BF%BD%F0%9F%94%A5%EF%BF%BD'], // lone halves beside a pair
  ])('%j', (text, encoded) => {
    expect(percentEncode(text)).toBe(encoded);
  });

  test("every ASCII character: only letters, digits and - _ . ! ~ * ' ( ) stay, the rest is %XX upper case", () => {
    for (let code = 0; code < 128; code += 1) {
      const character = String.fromCharCode(code);
      const kept = /[A-Za-z0-9\-_.!~*'()]/.test(character);
      const expected = kept ? character : `%${code.toString(16).toUpperCase().padStart(2, '0')}`;
      expect(percentEncode(character), `code ${code}`).toBe(expected);
    }
  });

  test('the address decodes back to the very document text', () => {
    const text = '{\n  "name": "Motor #2 (test) — Grün 🔥",\n  "cycleTime": 100,\n  "rungs": []\n}';
    const address = exportAddress(text);
    expect(address.startsWith('data:text/json;charset=utf-8,')).toBe(true);
    expect(decodeURIComponent(address.slice(exportAddressPrefix.length))).toBe(text);
  });
});

describe('offering the download', () => {
  test('clicks one link with the address and the file name and leaves nothing behind', () => {
    const clicked: { href: string; download: string; attached: boolean }[] = [];
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push({ href: this.getAttribute('href') ?? '', download: this.download, attached: this.isConnected });
    });
    offerDownload(exportDownload('Branch Demo', '{}'));
    click.mockRestore();
    expect(clicked).toEqual([
      { href: 'data:text/json;charset=utf-8,%7B%7D', download: 'branch_demo.json', attached: true },
    ]);
    expect(document.querySelectorAll('a').length).toBe(0);
  });
});
