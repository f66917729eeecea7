#!/usr/bin/env bash
# Installs what Rungwerk needs on Debian 12 or later: the system packages that are missing and
# the page's npm packages from the committed lockfile.
#   scripts/setup.sh          what building and running the app needs
#   scripts/setup.sh --tests  that, and what the tests need
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config libfmt-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev
  emscripten
  fonts-noto-color-emoji
  ninja-build
)
if [[ ${1:-} == --tests ]]; then
  packages+=(
    clang clang-format libclang-rt-14-dev
    libgtest-dev libgmock-dev libbenchmark-dev libpugixml-dev libxml2-dev
    chromium xvfb xauth libxtst-dev dbus dbus-daemon at-spi2-core python3-pyatspi
    desktop-file-utils appstream lintian dpkg-dev file git
    poppler-utils librsvg2-bin
  )
fi
# Node.js and every package were found before, and neither node nor dpkg's database has changed
# since: nothing to check again. (This runs before every start of the app.)
checked_stamp=node_modules/.setup-checked
checked_state() {
  local node_path
  node_path=$(command -v node || true)
  echo "${packages[*]} $(stat -c '%n %Y' /var/lib/dpkg/status ${node_path:+"$node_path"} 2>/dev/null || true)"
}
checked=$(checked_state)
if [[ ! -f $checked_stamp || $(<"$checked_stamp") != "$checked" ]]; then
  # Vite 7 and Vitest 3 in package-lock.json need Node.js 20.19 or later (their "engines").
  node_needed=20.19.0
  if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    echo "Rungwerk needs Node.js $node_needed or later with npm; none was found." >&2
    echo "Debian 13 has it as 'nodejs' and 'npm'; on Debian 12 take it from https://nodejs.org/." >&2
    exit 1
  fi
  node_found=$(node --version)
  node_found=${node_found#v}
  # Compared in the shell: every process counts in the run command's start.
  IFS=. read -r need_major need_minor _ <<<"$node_needed"
  IFS=. read -r found_major found_minor _ <<<"$node_found"
  if ((found_major < need_major || (found_major == need_major && found_minor < need_minor))); then
    echo "Rungwerk needs Node.js $node_needed or later; found $node_found." >&2
    echo "Debian 13 has it as 'nodejs' and 'npm'; on Debian 12 take it from https://nodejs.org/." >&2
    exit 1
  fi

  # One dpkg-query for all: this runs before every start.
  installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null |
    awk '$2 == "installed" { print $1 }' || true)
  missing=()
  # Matched in the shell, not by a process per package: this runs before every start.
  for package in "${packages[@]}"; do
    [[ $'\n'$installed$'\n' == *$'\n'"$package"$'\n'* ]] || missing+=("$package")
  done
  if ((${#missing[@]})); then
    install=(apt-get install -y -q "${missing[@]}")
    if [[ $(id -u) == 0 ]]; then
      sudo=()
    elif command -v sudo >/dev/null && { sudo -n true 2>/dev/null || id -nG | grep -qwE 'sudo|admin|wheel'; }; then
      sudo=(sudo)
    else
      echo "Missing Debian packages. As root (or with sudo), run:" >&2
      echo "  ${install[*]}" >&2
      echo "then run this command again." >&2
      exit 1
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive "${install[@]}"
  fi
fi

# npm ci deletes and downloads node_modules again: only when it no longer matches the lockfile.
stamp=node_modules/.package-lock.sha256
lock_hash=$(sha256sum package-lock.json)
lock_hash=${lock_hash%% *}
if [[ ! -f $stamp || $(<"$stamp") != "$lock_hash" ]]; then
  npm ci --no-audit --no-fund --loglevel=error
  echo "$lock_hash" >"$stamp"
fi
# Once everything is in place; an install above changed dpkg's database, so the state is read again.
# A user who may not write node_modules (installed by another) simply checks again next time.
if [[ ! -f $checked_stamp || $(<"$checked_stamp") != "$checked" ]]; then
  { checked_state >"$checked_stamp"; } 2>/dev/null || true
fi
