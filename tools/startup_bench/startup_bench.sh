#!/usr/bin/env bash
# The start-up benchmark. Prints figures; fails only when something does not build or start.
#   1. rungwerk against startup_baseline (a minimal WebKitGTK window with one SVG drawing), under
#      Xvfb with a session bus, alternating: exec to window mapped and to drawn content on screen;
#   2. the built page alone in headless Chromium: navigation start to DOMContentLoaded, to the
#      core module ready and to the first rungs drawn.
#
#   tools/startup_bench/startup_bench.sh BUILD_DIR [ROUNDS]
#   (or cmake --build build --target startup_bench, which builds what it needs first)
set -euo pipefail
build=$(realpath "$1")
rounds=${2:-10}
cd "$(dirname "$0")/../.."

xvfb-run -a -s "-screen 0 1400x1000x24" dbus-run-session -- \
  "$build/startup_timer" "$rounds" "$build/startup_baseline" "$build/rungwerk"

RUNGWERK_BENCH=1 RUNGWERK_BENCH_ROUNDS="$rounds" RUNGWERK_DIST_DIR="$build/dist" \
  npx --no-install vitest run --config vitest.e2e.config.ts src/shell/page_startup.bench.e2e.ts
