import { chromium, type Browser } from 'playwright-core';
import { afterAll, beforeAll } from 'vitest';
import type { PageSite } from './page_server';

/** Debian's Chromium for the browser tests, never a downloaded browser. */
export function launchChromium(): Promise<Browser> {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

export interface ChromiumSession {
  /** The browser, from the first test of the file on. */
  readonly browser: Browser;
  /** The served page, likewise. */
  readonly site: PageSite;
}

/**
 * Debian's Chromium and a served page for the tests of one file: started before its first test
 * (before the file's own `beforeAll`) and closed after its last.
 */
export function chromiumSession(serve: () => Promise<PageSite>): ChromiumSession {
  let browser: Browser | undefined;
  let site: PageSite | undefined;
  beforeAll(async () => {
    site = await serve();
    browser = await launchChromium();
  });
  afterAll(async () => {
    await browser?.close();
    await site?.close();
  });
  const started = <T>(value: T | undefined): T => {
    if (value === undefined) throw new Error('the browser session starts with the first test');
    return value;
  };
  return {
    get browser() {
      return started(browser);
    },
    get site() {
      return started(site);
    },
  };
}
