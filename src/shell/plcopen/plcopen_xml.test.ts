import { describe, expect, test } from 'vitest';
import { sameNamespace as same, xmlTextToTree, type CompactReading } from './plcopen_xml';

const plcopen = 'http://www.plcopen.org/xml/tc6_0201';

/** The compact tree's items, each of which must end with a NUL. */
function itemsOf(reading: CompactReading): string[] | undefined {
  if (!('tree' in reading)) return undefined;
  const text = new TextDecoder('utf-8', { fatal: true }).decode(reading.tree);
  expect(text.endsWith('\0')).toBe(true);
  return text.slice(0, -1).split('\0');
}

describe('XML text to the compact tree', () => {
  test('elements in document order: namespaces resolved, attributes in order, own text, child counts', () => {
    const reading = xmlTextToTree(
      `<?xml version="1.0"?>\n<p:project xmlns:p="${plcopen}" b="2" a="&lt;1&gt;">\n` +
        `  <p:x>t &amp; <![CDATA[<c>]]><!-- gone -->u</p:x>\n  <y xmlns="urn:y" k="a&#10;b"/>\n</p:project>`,
    );
    expect(itemsOf(reading)).toEqual(
      // prettier-ignore
      ['project', plcopen, '2', 'b', '2', 'a', '<1>', '', '2',
        'x', same, '0', 't & <c>u', '0',
        'y', 'urn:y', '1', 'k', 'a\nb', '', '0'],
    );
  });

  test('the layout between many children is no text, however long', () => {
    const reading = xmlTextToTree(`<a>${'\n  <b/>'.repeat(200_000)}\n</a>`);
    expect(itemsOf(reading)?.slice(0, 10)).toEqual(['a', same, '0', '', '200000', 'b', same, '0', '', '0']);
  });

  test('text between child elements is layout; the text of a leaf is kept as it is', () => {
    const reading = xmlTextToTree('<a>  lead <b>  kept  </b> tail </a>');
    expect(itemsOf(reading)).toEqual(['a', same, '0', 'lead  tail', '1', 'b', same, '0', '  kept  ', '0']);
  });

  test.each([
    ['not xml at all', 'not XML'],
    ['<a><b></a>', 'not XML: 1:10: unexpected close tag'],
    ['<a>&x;</a>', 'not XML'],
    ['<a/><b/>', 'not XML'],
    ['<p:a/>', 'not XML'],
    ['<!DOCTYPE a [<!ENTITY x "y">]><a>&x;</a>', 'a document type declaration (DTD) is not accepted'],
    ['<a>'.repeat(65) + '</a>'.repeat(65), 'elements are nested deeper than 64 levels'],
    ['<a>'.repeat(1_000_000), 'elements are nested deeper than 64 levels'],
    [`<a b="${'x'.repeat(1024 * 1024 + 1)}"/>`, 'attribute b of <a> is larger than 1048576 bytes'],
    [`<a>${'x'.repeat(1024 * 1024 + 1)}</a>`, 'the text of <a> is larger than 1048576 bytes'],
  ])('%#: refused with %j', (text, reason) => {
    const reading = xmlTextToTree(text);
    expect('error' in reading && reading.error).toContain(reason);
  });

  test("the element and size bounds are the caller's", () => {
    const limits = { maxTextBytes: 100, maxDepth: 64, maxElements: 2, maxAttributeBytes: 10 };
    expect(xmlTextToTree('<a><b/><c/></a>', limits)).toEqual({ error: 'the file holds more than 2 elements' });
    expect(xmlTextToTree(`<a>${' '.repeat(100)}</a>`, limits)).toEqual({
      error: expect.stringMatching(/^the file is larger than/),
    });
  });
});
