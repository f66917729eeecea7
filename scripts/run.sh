#!/usr/bin/env bash
# Builds Rungwerk (without its tests, in build-app/) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "No display: Rungwerk opens a window and needs a graphical session." >&2
  echo "Without one, run it under a virtual X server:  xvfb-run -a scripts/run.sh" >&2
  exit 1
fi
scripts/setup.sh
export NODE_PATH=/usr/share/nodejs
# Configured once; the build itself reconfigures when a CMake file changes.
[[ -f build-app/CMakeCache.txt ]] ||
  cmake -S . -B build-app -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUNGWERK_BUILD_TESTS=OFF >/dev/null
cmake --build build-app --target rungwerk -j"$(nproc)"
exec build-app/rungwerk
