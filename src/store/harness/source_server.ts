import { resolve } from 'node:path';
import { createServer, type ViteDevServer } from 'vite';

// Serves the repository's pages straight from source (Vite's development server) on the loopback
// interface, for browser tests that need no production build.

const repoRoot = resolve(__dirname, '../../..');

export interface SourceSite {
  /** Address of a page given by its path from the repository root. */
  url(pagePath: string): string;
  close(): Promise<void>;
}

export async function serveSources(): Promise<SourceSite> {
  const server: ViteDevServer = await createServer({
    configFile: resolve(repoRoot, 'vite.config.ts'),
    root: repoRoot,
    logLevel: 'warn',
    server: { host: '127.0.0.1', port: 0, strictPort: false, hmr: false },
  });
  await server.listen();
  const address = server.httpServer?.address();
  if (address === null || address === undefined || typeof address === 'string') {
    await server.close();
    throw new Error('the source server has no port');
  }
  return {
    url: (pagePath) => `http://127.0.0.1:${address.port}/${pagePath}`,
    close: () => server.close(),
  };
}
