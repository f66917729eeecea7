import { defineConfig } from 'vitest/config';

// Browser tests: each file builds and serves what it needs and drives Debian's Chromium, so
// they run one file at a time with generous time limits. Benchmarks (`*.bench.e2e.ts`) take
// minutes and print figures rather than pass or fail, so they run only when asked for:
//   RUNGWERK_BENCH=1 npm run e2e -- src/diagram/canvas.bench.e2e.ts
const benchmarks = 'src/**/*.bench.e2e.ts';

export default defineConfig({
  test: {
    include: ['src/**/*.e2e.ts'],
    exclude: process.env.RUNGWERK_BENCH === '1' ? [] : [benchmarks],
    environment: 'node',
    testTimeout: 120_000,
    hookTimeout: 180_000,
    fileParallelism: false,
  },
});
