import { createServer, type Server } from 'node:http';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve } from 'node:path';
import { build } from 'vite';

// The page as production code, served on the loopback interface for the browser tests of the
// frame: the real entry page, and the frame's measuring harness next to it.

const repoRoot = resolve(__dirname, '../..');
export const framePage = 'index.html';
export const frameHarnessPage = 'src/shell/harness/index.html';

const mediaTypes: Readonly<Record<string, string>> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
};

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
  const server: Server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url ?? '/', 'http://localhost').pathname));
    const file = join(outDir, path);
    if (!file.startsWith(outDir)) {
      response.writeHead(403).end();
      return;
    }
    readFile(file).then(
      (body) => response.writeHead(200, { 'content-type': mediaTypes[extname(file)] ?? 'application/octet-stream' }).end(body),
      () => response.writeHead(404).end(),
    );
  });
  await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
  const address = server.address();
  if (address === null || typeof address === 'string') throw new Error('the page server has no port');
  return {
    url: (page) => `http://127.0.0.1:${address.port}/${page}`,
    async close() {
      await new Promise<void>((done) => server.close(() => done()));
      await rm(outDir, { recursive: true, force: true });
    },
  };
}
