#!/usr/bin/env bash
# What an open window costs the processor, idle, running and minimised: Rungwerk against a
# minimal WebKitGTK window, side by side under Xvfb with a session bus. Prints figures and
# ratios; fails only when a state cannot be reached or a running window measured nothing.
#
#   tools/window_cost_bench/window_cost_bench.sh BUILD_DIR [ROUNDS] [SECONDS] [CSS]
#   (CSS: style rules added to the page for the whole run, to measure a change to the theme)
#   (or cmake --build build --target window_cost_bench, which builds what it needs first)
set -euo pipefail
build=$(realpath "$1")
rounds=${2:-5}
seconds=${3:-10}
shift $(( $# < 3 ? $# : 3 ))

xvfb-run -a -s "-screen 0 2600x1000x24" dbus-run-session -- \
  "$build/window_cost_meter" "$rounds" "$seconds" "$build/startup_baseline" "$@"
