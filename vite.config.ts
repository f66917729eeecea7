import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { defineConfig, type Plugin } from 'vite';

// The core's ES module and its WebAssembly are built by CMake; their path comes from the build.
const coreModule = process.env.RUNGWERK_CORE_MODULE ?? resolve(__dirname, 'build/wasm/src/bindings/rungwerk_core.mjs');
const coreWasm = coreModule.replace(/\.mjs$/, '.wasm');

/**
 * `rungwerk-core-wasm`: the core's WebAssembly as base64 text, so that the page's one script
 * carries it and the page decodes it without a fetch.
 */
function coreWasmText(): Plugin {
  const id = 'rungwerk-core-wasm';
  const resolved = `\0${id}`;
  return {
    name: id,
    resolveId: (source) => (source === id ? resolved : undefined),
    load(source) {
      if (source !== resolved) return undefined;
      this.addWatchFile(coreWasm);
      return `export default ${JSON.stringify(readFileSync(coreWasm).toString('base64'))};`;
    },
  };
}

export default defineConfig({
  base: '/',
  plugins: [coreWasmText()],
  resolve: {
    alias: { 'rungwerk-core-module': coreModule },
  },
  esbuild: { jsx: 'automatic', jsxImportSource: 'preact' },
  build: {
    target: 'es2022',
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    chunkSizeWarningLimit: 4096,
    rollupOptions: { output: { inlineDynamicImports: true } },
  },
  test: {
    include: ['src/**/*.test.ts', 'src/**/*.test.tsx'],
    environment: 'node',
  },
});
