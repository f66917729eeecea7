#!/usr/bin/env bash
# Builds Rungwerk and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target rungwerk -j2
exec build/rungwerk
