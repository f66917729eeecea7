#!/usr/bin/env bash
# Installs what Rungwerk needs on Debian 12 or later: the system packages that are missing and
# the page's npm packages from the committed lockfile.
#   scripts/setup.sh          what building and running the app needs
#   scripts/setup.sh --tests  that, and what the tests need
set -euo pipefail
# The script's folder by the shell alone, not by dirname: this runs before every start of the app.
case $0 in
  */*) cd "${0%/*}/.." ;;
  *) cd .. ;;
esac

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
# since: nothing to check again. This runs before every start of the app, so the check starts no
# process: the stamp holds the packages and node's path, its modification time is that of dpkg's
# database, and a second stamp's is node's.
checked_stamp=node_modules/.setup-checked
node_stamp=node_modules/.setup-checked-node
# Both exist and were modified at the same moment.
same_time() { [[ -e $1 && -e $2 && ! $1 -nt $2 && ! $1 -ot $2 ]]; }
node_path=
if hash node 2>/dev/null; then node_path=${BASH_CMDS[node]}; fi
checked="${packages[*]} $node_path"
checked_before=
{ read -r checked_before <"$checked_stamp"; } 2>/dev/null || true
if [[ -z $node_path || $checked_before != "$checked" ]] ||
  ! same_time "$checked_stamp" /var/lib/dpkg/status || ! same_time "$node_stamp" "$node_path"; then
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

# pugixml's source for the WebAssembly core, which cannot link Debian's native library: the
# source package of the same version as libpugixml-dev, fetched through apt from Debian's signed
# index (into a private list, the system's sources untouched) and unpacked into .cache, which
# every build folder of this tree reads. Tested with the shell alone when it is there.
pugixml_version=1.13
pugixml_dir=.cache/pugixml-$pugixml_version
if [[ ! -f $pugixml_dir/src/pugixml.cpp ]]; then
  echo "Fetching the source of pugixml $pugixml_version from Debian"
  fetch=$(mktemp -d)
  trap 'rm -rf "$fetch"' EXIT
  mkdir -p "$fetch/parts" "$fetch/lists/partial" "$fetch/cache/archives/partial"
  cat >"$fetch/parts/debian-src.sources" <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  apt_private=(-q -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$fetch/parts"
    -o "Dir::State::Lists=$fetch/lists" -o "Dir::Cache=$fetch/cache")
  # As root apt would hand the download to its own user, who may not enter the private folder.
  if ((EUID == 0)); then apt_private+=(-o APT::Sandbox::User=root); fi
  apt-get "${apt_private[@]}" update >/dev/null
  (cd "$fetch" && apt-get "${apt_private[@]}" source --download-only "pugixml=$pugixml_version-0.2" \
    >/dev/null)
  mkdir -p .cache
  tar -xzf "$fetch/pugixml_$pugixml_version.orig.tar.gz" -C "$fetch" \
    "pugixml-$pugixml_version/src" "pugixml-$pugixml_version/LICENSE.md"
  rm -rf "$pugixml_dir"
  mv "$fetch/pugixml-$pugixml_version" "$pugixml_dir"
  rm -rf "$fetch"
  trap - EXIT
fi

# npm ci deletes and downloads node_modules again: only when it no longer matches the lockfile.
# The lockfile is read only when it was modified since (the stamp takes its modification time).
stamp=node_modules/.package-lock.sha256
if ! same_time "$stamp" package-lock.json; then
  lock_hash=$(sha256sum package-lock.json)
  lock_hash=${lock_hash%% *}
  hash_before=
  { read -r hash_before <"$stamp"; } 2>/dev/null || true
  if [[ $hash_before != "$lock_hash" ]]; then
    npm ci --no-audit --no-fund --loglevel=error
  fi
  echo "$lock_hash" >"$stamp"
  touch -r package-lock.json "$stamp"
fi
# Once everything is in place, with the times of what was checked; an install above changed dpkg's
# database, so its time is taken now. A user who may not write node_modules (installed by another)
# simply checks again next time.
if [[ $checked_before != "$checked" ]] ||
  ! same_time "$checked_stamp" /var/lib/dpkg/status || ! same_time "$node_stamp" "$node_path"; then
  {
    echo "$checked" >"$checked_stamp" && touch -r /var/lib/dpkg/status "$checked_stamp" &&
      touch "$node_stamp" && touch -r "$node_path" "$node_stamp"
  } 2>/dev/null || true
fi
