import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { build } from 'vite';
import { serveDirectory } from '../testing/static_site';

// The page as production code, served on the loopback interface for the browser tests of the
// frame: the real entry page, and the frame's measuring harness next to it.

const repoRoot = resolve(__dirname, '../..');
export const framePage = 'index.html';
export const frameHarnessPage = 'src/shell/harness/index.html';

export interface PageSite {
  url(page: string): string;
  close(): Promise<void>;
}

export async function servePages(): Promise<PageSite> {
  const outDir = await mkdtemp(join(tmpdir(), 'rungwerk-frame-'));
  await build({
    configFile: join(repoRoot, 'vite.config.ts'),
    root: repoRoot,
    base: './',
    logLevel: 'warn',
    build: {
      outDir,
      emptyOutDir: true,
      rollupOptions: {
        input: [join(repoRoot, framePage), join(repoRoot, frameHarnessPage)],
        output: { inlineDynamicImports: false },
      },
    },
  });
  const site = await serveDirectory(outDir);
  return {
    url: (page) => `${site.origin}/${page}`,
    async close() {
      await site.close();
      await rm(outDir, { recursive: true, force: true });
    },
  };
}
