#!/usr/bin/env bash
# Builds Rungwerk (without its tests, in build-app/) and starts it.
set -euo pipefail
# The script's folder by the shell alone, not by dirname: this runs before every start of the app.
case $0 in
  */*) cd "${0%/*}/.." ;;
  *) cd .. ;;
esac
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "No display: Rungwerk opens a window and needs a graphical session." >&2
  echo "Without one, run it under a virtual X server:  xvfb-run -a scripts/run.sh" >&2
  exit 1
fi
scripts/setup.sh
export NODE_PATH=/usr/share/nodejs
# Configured whenever the build files are missing, also after a first configure that failed
# (--fresh: what it left behind is not kept); otherwise the build itself configures again when a
# CMake file changes. Ninja: a start with nothing changed checks the build in a few milliseconds.
if [[ ! -f build-app/build.ninja && ! -f build-app/Makefile ]]; then
  cmake --fresh -S . -B build-app -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DRUNGWERK_BUILD_TESTS=OFF >/dev/null
fi
# Target app: the executable and everything installed beside it. Ninja is started directly when it
# builds the tree (cmake --build would read the cache only to start it): this runs before every
# start of the app.
if [[ -f build-app/build.ninja ]]; then
  ninja -C build-app app
else
  cmake --build build-app --target app -j"$(nproc)"
fi
exec build-app/rungwerk
