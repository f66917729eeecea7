import { resolve } from 'node:path';
import { defineConfig } from 'vite';

// The core's ES module (WebAssembly embedded) is built by CMake; its path comes from the build.
const coreModule = process.env.RUNGWERK_CORE_MODULE ?? resolve(__dirname, 'build/wasm/src/bindings/rungwerk_core.mjs');

export default defineConfig({
  base: '/',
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
