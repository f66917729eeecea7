#!/usr/bin/env bash
# The run command on a fresh clone, started by a user without root and without sudo, on a machine
# that lacks the Debian packages: it must print the one apt-get line and stop, touching nothing.
# Without a display it must say so (with the xvfb-run way) before anything else.
# apt-get, sudo, npm, npx and cmake are stand-ins that record any call; when this test runs as
# root, the run command runs as user nobody as well.
set -euo pipefail
source_tree=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

clone=$work/clone
mkdir "$clone"
(cd "$source_tree" && git ls-files -z | xargs -0 cp --parents -t "$clone")
shims=$work/shims
calls=$work/calls
mkdir "$shims"
: >"$calls"
chmod 666 "$calls"
for tool in apt-get npm npx cmake; do
  printf '#!/bin/sh\necho "%s $*" >>%s\nexit 1\n' "$tool" "$calls" >"$shims/$tool"
done
# A user without sudo rights: sudo refuses the check that asks no password.
printf '#!/bin/sh\n[ "$*" = "-n true" ] && exit 1\necho "sudo $*" >>%s\nexit 1\n' "$calls" >"$shims/sudo"
printf '#!/bin/sh\necho "dpkg-query: no packages found matching $*" >&2\nexit 1\n' \
  >"$shims/dpkg-query"
printf '#!/bin/sh\ncase "$1" in -u) echo 1000;; -nG) echo user;; *) exec /usr/bin/id "$@";; esac\n' \
  >"$shims/id"
chmod 755 "$shims"/*
as_user=()
if [[ $(id -u) == 0 ]]; then as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups); fi

snapshot() { (cd "$clone" && find . -printf '%p %s %T@ %m\n' | LC_ALL=C sort); }
before=$(snapshot)

run() {  # display, then the expected texts on standard error
  local display=$1
  shift
  local status=0
  "${as_user[@]}" env -i HOME=/nonexistent PATH="$shims:/usr/bin:/bin" DISPLAY="$display" \
    "$clone/scripts/run.sh" >"$work/out" 2>"$work/err" || status=$?
  ((status != 0)) || fail "run.sh (DISPLAY='$display') went on: $(cat "$work/out" "$work/err")"
  for text in "$@"; do
    grep -qF -- "$text" "$work/err" || fail "run.sh (DISPLAY='$display') did not say '$text': $(cat "$work/err")"
  done
  [[ ! -s $calls ]] || fail "run.sh (DISPLAY='$display') called: $(cat "$calls")"
  [[ $(snapshot) == "$before" ]] || fail "run.sh (DISPLAY='$display') changed the clone"
}

run ":99" "apt-get install -y -q build-essential cmake pkg-config libfmt-dev libgtk-3-dev" \
  "libwebkit2gtk-4.1-dev libbrotli-dev emscripten fonts-noto-color-emoji"
grep -qE 'clang|gtest|chromium|xvfb' "$work/err" && fail "the run command asks for test packages"
run "" "No display" "xvfb-run -a scripts/run.sh"
echo "ok"
