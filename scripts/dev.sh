#!/usr/bin/env bash
# Development: the app loads its page from Vite's development server (hot reload) instead of the
# compiled-in files. A development build of its own (build-dev/); the shipped executable never
# does this.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export NODE_PATH=/usr/share/nodejs
port=5173
server=http://localhost:$port
cmake -S . -B build-dev -DCMAKE_BUILD_TYPE=Debug -DRUNGWERK_BUILD_TESTS=OFF \
  -DRUNGWERK_DEV_SERVER=$server >/dev/null
cmake --build build-dev --target rungwerk -j"$(nproc)"
RUNGWERK_CORE_MODULE=$PWD/build-dev/wasm/src/bindings/rungwerk_core.mjs \
  npx --no-install vite --port $port --strictPort --logLevel warn &
vite=$!
trap 'kill $vite' EXIT
until node -e "fetch('$server/').then(() => process.exit(0), () => process.exit(1))"; do
  kill -0 $vite || exit 1
  sleep 0.2
done
build-dev/rungwerk
