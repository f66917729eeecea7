import { defineConfig } from 'vitest/config';

// Browser tests and benchmarks: each file builds and serves what it needs and drives Debian's
// Chromium, so they run one file at a time with generous time limits.
export default defineConfig({
  test: {
    include: ['src/**/*.e2e.ts'],
    environment: 'node',
    testTimeout: 120_000,
    hookTimeout: 180_000,
    fileParallelism: false,
  },
});
