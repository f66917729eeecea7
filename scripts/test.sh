#!/usr/bin/env bash
# Builds everything and runs every test: the native suites (also under AddressSanitizer and
# UndefinedBehaviorSanitizer), the fuzz smoke runs, the page's unit tests, the browser tests and
# the host under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests

export NODE_PATH=/usr/share/nodejs

echo "== Build and test (RelWithDebInfo)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j2
ctest --test-dir build --output-on-failure -j2

echo "== Native core under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DRUNGWERK_BUILD_WASM=OFF -DRUNGWERK_BUILD_HOST=OFF \
  -DRUNGWERK_SANITIZE=ON
cmake --build build-asan -j2
ctest --test-dir build-asan --output-on-failure -j2

echo "== Fuzz smoke runs (clang, libFuzzer)"
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DRUNGWERK_BUILD_WASM=OFF -DRUNGWERK_BUILD_HOST=OFF -DRUNGWERK_BUILD_TESTS=ON -DRUNGWERK_FUZZ=ON
cmake --build build-fuzz -j2 --target model_fuzz engine_fuzz exchange_fuzz
ctest --test-dir build-fuzz --output-on-failure -R fuzz
