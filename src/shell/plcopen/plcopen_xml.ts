import { SaxesParser } from 'saxes';

// XML text to the core's compact tree, with saxes, a conforming XML parser that streams: a file of
// tens of thousands of rungs is a hundred megabytes of XML, and a document tree of it would take
// the browser gigabytes (the page dies before it is built). The compact form (see
// src/exchange/xml_compact.h): per element in document order, its local name, its namespace
// (sameNamespace: the parent's), the attribute count, each attribute's name and value, its own
// text, the child count; its children follow. The items are UTF-8, each ended by a NUL, which XML
// text cannot hold: the list is joined and encoded once, and the core reads it as it is, with no
// general format to parse in between. The parser keeps its open elements in a list, so hostile
// nesting cannot exhaust the stack, and the walk stops at the same bounds as the core. A document
// type declaration is refused and no entity but XML's own is known, so nothing is ever read from
// outside the text.

export interface XmlLimits {
  readonly maxTextBytes: number;
  readonly maxDepth: number;
  readonly maxElements: number;
  readonly maxAttributeBytes: number;
}

/** Bounds against hostile files (the core checks them again). */
export const xmlLimits: XmlLimits = {
  maxTextBytes: 256 * 1024 * 1024,
  maxDepth: 64,
  maxElements: 8_000_000,
  maxAttributeBytes: 1024 * 1024,
};

export type CompactReading = { readonly tree: Uint8Array<ArrayBuffer> } | { readonly error: string };

/** The namespace item of an element in its parent's namespace. */
export const sameNamespace = '\u0001';

/** A reason to stop reading, thrown out of the parser's handlers. */
class Refused extends Error {}

/** An element whose end tag is still to come: where its text and child count go in the items. */
interface OpenElement {
  readonly name: string;
  readonly ns: string;
  readonly textSlot: number;
  text: string;
  children: number;
}

/** Parses XML text into the compact tree's bytes, or says why it cannot. */
export function xmlTextToTree(text: string, limits = xmlLimits): CompactReading {
  if (text.length > limits.maxTextBytes) {
    return { error: `the file is larger than ${limits.maxTextBytes / (1024 * 1024)} MiB` };
  }
  const items: (string | number)[] = [];
  const open: OpenElement[] = [];
  let elements = 0;
  const parser = new SaxesParser({ xmlns: true, position: true });
  parser.on('doctype', () => {
    throw new Refused('a document type declaration (DTD) is not accepted');
  });
  parser.on('opentag', (tag) => {
    const parent = open[open.length - 1];
    if (open.length + 1 > limits.maxDepth)
      throw new Refused(`elements are nested deeper than ${limits.maxDepth} levels`);
    if (++elements > limits.maxElements) throw new Refused(`the file holds more than ${limits.maxElements} elements`);
    if (parent !== undefined) parent.children += 1;
    const ns = tag.uri ?? '';
    const parentNs = parent?.ns ?? '';
    items.push(tag.local, ns === parentNs ? sameNamespace : ns);
    const countSlot = items.length;
    items.push(0);
    let count = 0;
    for (const name in tag.attributes) {
      if (name === 'xmlns' || name.startsWith('xmlns:')) continue;
      const value = tag.attributes[name]!.value;
      if (value.length > limits.maxAttributeBytes) {
        throw new Refused(`attribute ${name} of <${tag.local}> is larger than ${limits.maxAttributeBytes} bytes`);
      }
      items.push(name, value);
      count += 1;
    }
    items[countSlot] = count;
    open.push({ name: tag.local, ns, textSlot: items.length, text: '', children: 0 });
    items.push('', 0);
  });
  const addText = (piece: string) => {
    const element = open[open.length - 1];
    // Line breaks and indentation between the children of a large element add up to megabytes.
    if (element === undefined || (element.children > 0 && piece.trim() === '')) return;
    element.text += piece;
    if (element.text.length > limits.maxAttributeBytes) {
      throw new Refused(`the text of <${element.name}> is larger than ${limits.maxAttributeBytes} bytes`);
    }
  };
  parser.on('text', addText);
  parser.on('cdata', addText);
  parser.on('closetag', () => {
    const element = open.pop()!;
    // Text between child elements is layout; text of a leaf is content.
    items[element.textSlot] = element.children > 0 ? element.text.trim() : element.text;
    items[element.textSlot + 1] = element.children;
  });
  try {
    parser.write(text).close();
  } catch (failure) {
    if (failure instanceof Refused) return { error: failure.message };
    return { error: `not XML: ${(failure instanceof Error ? failure.message : String(failure)).slice(0, 200)}` };
  }
  items.push('');
  return { tree: new TextEncoder().encode(items.join('\0')) };
}
