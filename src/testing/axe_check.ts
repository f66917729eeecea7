import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import type { Page } from 'playwright-core';

// axe-core, the accessibility checker, run inside a page of the browser tests.

const axeSource = readFileSync(resolve(__dirname, '../../node_modules/axe-core/axe.min.js'), 'utf8');

/** One rule that failed, with the elements it failed on (as CSS selectors). */
export interface AxeViolation {
  readonly id: string;
  readonly impact: string;
  readonly help: string;
  readonly targets: readonly string[];
}

/** The desktop style the page is checked in: the media features the host passes on. */
export interface AxeStyle {
  readonly colorScheme?: 'light' | 'dark';
  readonly contrast?: 'no-preference' | 'more';
}

interface AxeResults {
  readonly violations: readonly {
    readonly id: string;
    readonly impact?: string | null;
    readonly help: string;
    readonly nodes: readonly { readonly target: readonly unknown[] }[];
  }[];
}

/** Puts axe-core into the page once; it is then `window.axe`. */
export async function injectAxe(page: Page): Promise<void> {
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ content: axeSource });
}

/**
 * The violations that axe-core finds in the page as it is now, in the given style (light by
 * default); the page's style is left as the check set it.
 */
export async function axeViolations(page: Page, style: AxeStyle = {}): Promise<AxeViolation[]> {
  await page.emulateMedia({ colorScheme: style.colorScheme ?? 'light', contrast: style.contrast ?? 'no-preference' });
  await injectAxe(page);
  const results = await page.evaluate(async () => {
    const axe = (window as unknown as { axe: { run(context: Document): Promise<unknown> } }).axe;
    return await axe.run(document);
  });
  return (results as AxeResults).violations.map((violation) => ({
    id: violation.id,
    impact: violation.impact ?? 'unknown',
    help: violation.help,
    targets: violation.nodes.map((node) => node.target.map(String).join(' ')),
  }));
}

/** The violations that a screen reader or keyboard user is stopped by: serious and critical. */
export const blocking = (violations: readonly AxeViolation[]): AxeViolation[] =>
  violations.filter((violation) => violation.impact === 'serious' || violation.impact === 'critical');
