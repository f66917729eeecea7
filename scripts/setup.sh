#!/usr/bin/env bash
# Installs what building and testing Rungwerk needs on Debian 12: the system packages (only
# those missing) and the page's npm packages from the committed lockfile.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config git clang clang-format libclang-rt-14-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev brotli
  libgtest-dev libgmock-dev libbenchmark-dev
  emscripten
  chromium xvfb xauth dbus-daemon
)
missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q "${missing[@]}"
fi

if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "Node.js and npm are required (Node.js 20 or later)" >&2
  exit 1
fi
# npm ci is quick when node_modules already matches the lockfile, so always run it.
npm ci --no-audit --no-fund --loglevel=error
