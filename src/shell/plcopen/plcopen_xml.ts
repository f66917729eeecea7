// XML text to the core's compact tree, with the browser's own parser (the core writes exports).
// The compact form: per element in document order, its local name, its namespace (null: the
// parent's), the attribute count, each attribute's name and value, its own text, the child count;
// its children follow. The walk loops without recursion, so hostile nesting cannot exhaust the
// stack, and stops at the same bounds as the core.

const xmlnsNamespace = 'http://www.w3.org/2000/xmlns/';

/** Bounds against hostile files (the core checks them again). */
export const xmlLimits = {
  maxTextBytes: 256 * 1024 * 1024,
  maxDepth: 64,
  maxElements: 8_000_000,
  maxAttributeBytes: 1024 * 1024,
} as const;

export type CompactReading = { readonly tree: string } | { readonly error: string };

/** Parses XML text into the compact tree's JSON text, or says why it cannot. */
export function xmlTextToTree(text: string, limits = xmlLimits): CompactReading {
  if (text.length > limits.maxTextBytes) {
    return { error: `the file is larger than ${limits.maxTextBytes / (1024 * 1024)} MiB` };
  }
  const document = new DOMParser().parseFromString(text, 'application/xml');
  const failure = document.getElementsByTagName('parsererror')[0];
  if (failure !== undefined) {
    const detail = (failure.textContent ?? '').replace(/\s+/g, ' ').trim();
    return { error: `not XML: ${detail.slice(0, 200)}` };
  }
  if (document.doctype !== null) return { error: 'a document type declaration (DTD) is not accepted' };
  const root = document.documentElement;
  const items: unknown[] = [];
  let elements = 0;
  // Each entry: an element to write, its depth and its parent's namespace.
  const pending: { element: Element; depth: number; parentNs: string }[] = [{ element: root, depth: 1, parentNs: '' }];
  while (pending.length > 0) {
    const { element, depth, parentNs } = pending.pop()!;
    if (depth > limits.maxDepth) return { error: `elements are nested deeper than ${limits.maxDepth} levels` };
    if (++elements > limits.maxElements) return { error: `the file holds more than ${limits.maxElements} elements` };
    const ns = element.namespaceURI ?? '';
    items.push(element.localName, ns === parentNs ? null : ns);
    const attributes = Array.from(element.attributes).filter((attribute) => attribute.namespaceURI !== xmlnsNamespace);
    items.push(attributes.length);
    for (const attribute of attributes) {
      if (attribute.value.length > limits.maxAttributeBytes) {
        return {
          error: `attribute ${attribute.name} of <${element.localName}> is larger than ${limits.maxAttributeBytes} bytes`,
        };
      }
      items.push(attribute.name, attribute.value);
    }
    let ownText = '';
    const children: Element[] = [];
    for (let node = element.firstChild; node !== null; node = node.nextSibling) {
      if (node.nodeType === Node.TEXT_NODE || node.nodeType === Node.CDATA_SECTION_NODE) {
        ownText += node.nodeValue ?? '';
        if (ownText.length > limits.maxAttributeBytes) {
          return { error: `the text of <${element.localName}> is larger than ${limits.maxAttributeBytes} bytes` };
        }
      } else if (node.nodeType === Node.ELEMENT_NODE) {
        children.push(node as Element);
      }
    }
    // Text between child elements is layout; text of a leaf is content.
    items.push(children.length > 0 ? ownText.trim() : ownText, children.length);
    for (let index = children.length - 1; index >= 0; --index) {
      pending.push({ element: children[index]!, depth: depth + 1, parentNs: ns });
    }
  }
  return { tree: JSON.stringify(items) };
}
