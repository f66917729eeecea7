import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium, type Browser } from 'playwright-core';
import { build } from 'vite';
import { serveDirectory } from '../../testing/static_site';

// Builds the harness page as production code (what the benchmark must time) and serves it on
// the loopback interface for the length of a test file.

const repoRoot = resolve(__dirname, '../../..');
const harnessPage = 'src/diagram/harness/index.html';

export interface HarnessSite {
  /** Address of the harness page. */
  readonly url: string;
  close(): Promise<void>;
}

export async function serveHarness(): Promise<HarnessSite> {
  const outDir = await mkdtemp(join(tmpdir(), 'rungwerk-canvas-harness-'));
  await build({
    configFile: join(repoRoot, 'vite.config.ts'),
    root: repoRoot,
    base: './',
    logLevel: 'warn',
    build: { outDir, emptyOutDir: true, rollupOptions: { input: join(repoRoot, harnessPage) } },
  });
  const site = await serveDirectory(outDir);
  return {
    url: `${site.origin}/${harnessPage}`,
    async close() {
      await site.close();
      await rm(outDir, { recursive: true, force: true });
    },
  };
}

/** Debian's Chromium, never a downloaded browser. */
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
