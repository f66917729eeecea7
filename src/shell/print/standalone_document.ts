// The printed document as a page of its own: its markup with the style rules it is drawn by,
// so that it prints the same in a web view that has nothing else of this page (no scripts, no
// style sheets to fetch).

const escapedText: Readonly<Record<string, string>> = { '&': '&amp;', '<': '&lt;', '>': '&gt;' };

/** `text` as the content of an element: no markup in a program's name reaches the title. */
export function escapeText(text: string): string {
  return text.replace(/[&<>]/g, (character) => escapedText[character]!);
}

/**
 * A complete HTML document of `body` (markup), drawn by `styles` (CSS text) and titled `title`.
 * A style rule can never end the style element early: "</style" inside CSS is written with an
 * escaped slash, which CSS reads as the same character.
 */
export function standaloneDocument(title: string, styles: string, body: string): string {
  const style = styles.replace(/<\/(style)/gi, '<\\/$1');
  return (
    '<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8">' +
    `<title>${escapeText(title)}</title><style>${style}</style></head><body>${body}</body></html>`
  );
}

/** Every style rule the page is drawn by, as CSS text (a sheet the page may not read is left out). */
export function pageStyleRules(sheets: Iterable<CSSStyleSheet>): string {
  const rules: string[] = [];
  for (const sheet of sheets) {
    try {
      for (const rule of sheet.cssRules) rules.push(rule.cssText);
    } catch {
      // A sheet of another origin: its rules are not the page's to copy.
    }
  }
  return rules.join('\n');
}
