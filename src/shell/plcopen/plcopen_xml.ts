// XML text to the core's compact tree and back, with the browser's own parser and serialiser.
// The compact form: per element in document order, its local name, its namespace (null: the
// parent's), the attribute count, each attribute's name and value, its own text, the child count;
// its children follow. Both directions loop without recursion, so hostile nesting cannot exhaust
// the stack, and stop at the same bounds as the core.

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

/** Serialises a compact tree as indented XML text with an XML declaration. */
export function treeToXmlText(items: readonly unknown[]): string {
  let next = 0;
  const take = (): unknown => items[next++];
  const text = (value: unknown): string => (typeof value === 'string' ? value : '');
  const count = (value: unknown): number => (typeof value === 'number' ? value : 0);
  const rootName = text(take());
  const rootNs = text(take());
  const document = globalThis.document.implementation.createDocument(rootNs || null, rootName, null);
  const root = document.documentElement;
  // Each open element, its namespace, depth and the children still to come.
  const open: { element: Element; ns: string; depth: number; remaining: number }[] = [];
  const fill = (element: Element, ns: string, depth: number) => {
    const attributes = count(take());
    for (let index = 0; index < attributes; ++index) element.setAttribute(text(take()), text(take()));
    const ownText = text(take());
    const children = count(take());
    if (ownText !== '') element.appendChild(document.createTextNode(ownText));
    if (children > 0) open.push({ element, ns, depth, remaining: children });
    else if (open.length > 0) closeFinished();
  };
  const closeFinished = () => {
    while (open.length > 0 && open[open.length - 1]!.remaining === 0) {
      const done = open.pop()!;
      done.element.appendChild(document.createTextNode('\n' + '  '.repeat(done.depth)));
    }
  };
  fill(root, rootNs, 0);
  while (open.length > 0) {
    const parent = open[open.length - 1]!;
    const name = text(take());
    const nsItem = take();
    const ns = nsItem === null ? parent.ns : text(nsItem);
    const child = document.createElementNS(ns || null, name);
    parent.element.appendChild(document.createTextNode('\n' + '  '.repeat(parent.depth + 1)));
    parent.element.appendChild(child);
    parent.remaining -= 1;
    fill(child, ns, parent.depth + 1);
    closeFinished();
  }
  return '<?xml version="1.0" encoding="utf-8"?>\n' + new XMLSerializer().serializeToString(document);
}
