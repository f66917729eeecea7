// @vitest-environment happy-dom
import { expect, test } from 'vitest';
import { standaloneDocument } from './standalone_document';

/** The document as a browser reads it. */
const parsed = (html: string) => new DOMParser().parseFromString(html, 'text/html');

test.each([
  ['a plain name', 'Conveyor 1', 'Conveyor 1'],
  ['markup in the name stays text', '<b>Tank</b> & <i>pump</i>', '<b>Tank</b> & <i>pump</i>'],
  ['a name that would end the title', 'A </title><script>x()</script>', 'A </title><script>x()</script>'],
])('the title is the program name: %s', (_case, name, title) => {
  const document_ = parsed(standaloneDocument(name, '', '<p>body</p>'));
  expect(document_.title).toBe(title);
  expect(document_.querySelectorAll('script')).toHaveLength(0);
  expect(document_.body.innerHTML).toBe('<p>body</p>');
});

test('the style rules stay one style element, also when one says "</style>"', () => {
  const styles = '.a { color: red; }\n.b::after { content: "</STYLE><p>leak</p>"; }';
  const html = standaloneDocument('P', styles, '<div class="print-document"></div>');
  // An HTML parser ends a style element at the first "</style", in any case.
  expect(html.match(/<\/style/gi)).toEqual(['</style']);
  const sheets = parsed(html).querySelectorAll('style');
  expect(sheets).toHaveLength(1);
  expect(sheets[0]!.textContent).toContain('.a { color: red; }');
});
