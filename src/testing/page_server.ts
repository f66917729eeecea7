import { createServer, type Server } from 'node:http';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve } from 'node:path';
import { build, createServer as createViteServer } from 'vite';

// Serves one page to the browser tests on the loopback interface, in one of three forms: the page
// as the build ships it, a page of the repository built as production code (what a benchmark must
// time), or a page straight from source when no build is needed.

const repoRoot = resolve(__dirname, '../..');

/** The application's entry page, by its path from the repository root. */
export const appPage = 'index.html';

export interface PageSite {
  /** Address of the page served. */
  readonly url: string;
  close(): Promise<void>;
}

/**
 * The page as `cmake --build <dir>` writes it to <dir>/dist: build/dist, or the directory that
 * RUNGWERK_DIST_DIR names, or `distDir` (another build to compare with).
 */
export async function serveShippedPage(distDir?: string): Promise<PageSite> {
  const dist = resolve(repoRoot, distDir ?? process.env.RUNGWERK_DIST_DIR ?? 'build/dist');
  await readFile(join(dist, appPage)).catch(() => {
    throw new Error(`no built page in ${dist}: build it with cmake --build, or set RUNGWERK_DIST_DIR`);
  });
  const site = await serveDirectory(dist);
  return { url: `${site.origin}/${appPage}`, close: () => site.close() };
}

/** A page of the repository (its path from the root), built by Vite as production code. */
export async function serveBuiltPage(page: string): Promise<PageSite> {
  const outDir = await mkdtemp(join(tmpdir(), 'rungwerk-page-'));
  await build({
    configFile: join(repoRoot, 'vite.config.ts'),
    root: repoRoot,
    base: './',
    logLevel: 'warn',
    build: { outDir, emptyOutDir: true, rollupOptions: { input: join(repoRoot, page) } },
  });
  const site = await serveDirectory(outDir);
  return {
    url: `${site.origin}/${page}`,
    async close() {
      await site.close();
      await rm(outDir, { recursive: true, force: true });
    },
  };
}

/** A page of the repository (its path from the root) straight from source, by Vite's development server. */
export async function serveSourcePage(page: string): Promise<PageSite> {
  const server = await createViteServer({
    configFile: join(repoRoot, 'vite.config.ts'),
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
  return { url: `http://127.0.0.1:${address.port}/${page}`, close: () => server.close() };
}

const mediaTypes: Readonly<Record<string, string>> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
};

interface DirectorySite {
  /** "http://127.0.0.1:<port>", without a trailing slash. */
  readonly origin: string;
  close(): Promise<void>;
}

async function serveDirectory(root: string): Promise<DirectorySite> {
  const server: Server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url ?? '/', 'http://localhost').pathname));
    // The browser asks for an icon the page does not have; no answer is not a fault of the page.
    if (path === '/favicon.ico') {
      response.writeHead(204).end();
      return;
    }
    const file = join(root, path === '/' ? 'index.html' : path);
    if (!file.startsWith(root)) {
      response.writeHead(403).end();
      return;
    }
    readFile(file).then(
      (body) =>
        response.writeHead(200, { 'content-type': mediaTypes[extname(file)] ?? 'application/octet-stream' }).end(body),
      () => response.writeHead(404).end(),
    );
  });
  await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
  const address = server.address();
  if (address === null || typeof address === 'string') throw new Error('the page server has no port');
  return {
    origin: `http://127.0.0.1:${address.port}`,
    close: () => new Promise<void>((done) => server.close(() => done())),
  };
}
