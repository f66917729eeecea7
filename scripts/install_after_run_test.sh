#!/usr/bin/env bash
# The run command as a user meets it, then the README's install and package lines exactly as
# written:
#   1. a build-app/ left behind by a first configure that failed (a cache, no build files): the
#      run command configures again instead of failing until the folder is deleted;
#   2. in a copy of the source tree whose build-app/ is the build given (BUILD_DIR), with the
#      compressed documents gone: the run command builds and starts the app; a second start with
#      nothing changed builds nothing;
#   3. after it, with HOME a new folder, the README's `cmake --install` and `cpack` lines: both
#      succeed, and the install holds exactly the package's files.
# Needs an X display and a session bus (the app is started), e.g. dbus-run-session and Xvfb.
#
#   scripts/install_after_run_test.sh BUILD_DIR
set -euo pipefail
source_tree=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "$1")
work=$(mktemp -d)
app=
cleanup() {
  [[ -z $app ]] || kill "$app" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

install_line='cmake --install build-app --strip --prefix ~/.local'
package_line='cpack --config build-app/CPackConfig.cmake'
for line in "$install_line" "$package_line"; do
  grep -qF -- "\`$line\`" "$source_tree/README.md" || fail "README.md no longer says \`$line\`"
done

copy_source() {
  mkdir "$1"
  (cd "$source_tree" && git ls-files -z | xargs -0 cp --parents -t "$1")
  # node_modules as hard links (a full copy on another file system): when the run command finds
  # them out of date, its npm ci replaces the copy's, never the source tree's under other tests.
  cp -al "$source_tree/node_modules" "$1/node_modules" 2>/dev/null || {
    rm -rf "$1/node_modules"
    cp -a "$source_tree/node_modules" "$1/node_modules"
  }
  # The sources that scripts/setup.sh fetched (pugixml's), as the run command would fetch them.
  cp -a "$source_tree/.cache" "$1/.cache"
}
export HOME=$work/home
mkdir "$HOME"

# 1. A first configure that failed (here on a contradictory option) leaves a cache of another
# generator and no build files. cmake --build and a build by Ninja are stand-ins that record the
# call and stop (the configure's own calls of ninja, on other folders, go through).
failed=$work/failed
copy_source "$failed"
if (cd "$failed" && cmake -S . -B build-app -DRUNGWERK_BUILD_WASM=OFF >/dev/null 2>&1); then
  fail "the configure meant to fail succeeded"
fi
[[ -f $failed/build-app/CMakeCache.txt && ! -f $failed/build-app/Makefile ]] ||
  fail "the failed configure left no cache or left build files"
shims=$work/shims
mkdir "$shims"
cmake=$(command -v cmake)
printf '#!/bin/sh\nif [ "$1" = --build ]; then echo "cmake $*" >>%s; exit 1; fi\nexec %s "$@"\n' \
  "$work/calls" "$cmake" >"$shims/cmake"
ninja=$(command -v ninja)
printf '#!/bin/sh\nif [ "$1 $2" = "-C build-app" ]; then echo "ninja $*" >>%s; exit 1; fi\nexec %s "$@"\n' \
  "$work/calls" "$ninja" >"$shims/ninja"
chmod 755 "$shims/cmake" "$shims/ninja"
if PATH=$shims:$PATH "$failed/scripts/run.sh" >"$work/failed.out" 2>&1; then
  fail "the run command went on past the stand-in build"
fi
[[ -f $failed/build-app/build.ninja || -f $failed/build-app/Makefile ]] ||
  fail "the run command did not configure again: $(cat "$work/failed.out")"
grep -qxE 'cmake --build build-app --target app .*|ninja -C build-app app' "$work/calls" ||
  fail "the run command did not build target app: $(cat "$work/calls" 2>&1)"

# 2. The run command on the given build: it must build what installing needs, and start the app.
tree=$work/tree
copy_source "$tree"
ln -s "$build" "$tree/build-app"
rm -f "$build/changelog.gz" "$build/rungwerk.1.gz" "$build/rungwerk-check.1.gz"

start_run_command() {  # output file; returns once the command has become the app, and ends it
  "$tree/scripts/run.sh" >"$1" 2>&1 &
  app=$!
  until [[ $(readlink "/proc/$app/exe" 2>/dev/null) == "$build/rungwerk" ]]; do
    kill -0 "$app" 2>/dev/null || fail "the run command ended before the app started: $(cat "$1")"
    sleep 0.1
  done
  kill "$app"
  wait "$app" || true
  app=
}
start_run_command "$work/first.out"
start_run_command "$work/second.out"
# Make prints "Built target" for each target it only checked, Ninja "no work to do" (after the
# folder it entered); anything else that a build tool prints is work done (or a warning such as an
# unavailable job server).
work_done=$(grep -E '^\[ *[0-9]+%\]|^\[[0-9]+/[0-9]+\]|^-- |^g?make|^ninja:' "$work/second.out" |
  grep -vE 'Built target|no work to do|Entering directory' || true)
[[ -z $work_done ]] || fail "the second start with nothing changed did work:"$'\n'"$work_done"

# 3. The README's lines, as written, from the source tree's folder.
(cd "$tree" && eval "$install_line") >"$work/install.out" 2>&1 ||
  fail "$install_line: $(cat "$work/install.out")"
(cd "$tree" && eval "$package_line") >"$work/package.out" 2>&1 ||
  fail "$package_line: $(cat "$work/package.out")"
deb=$tree/build-app/package/rungwerk_0.1.0_amd64.deb
[[ -f $deb ]] || fail "no $deb: $(cat "$work/package.out")"
installed=$(cd "$HOME/.local" && find . -type f | LC_ALL=C sort)
packaged=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/|./|' |
  LC_ALL=C sort)
[[ $installed == "$packaged" ]] ||
  fail "the install and the package differ:"$'\n'"$(diff <(echo "$packaged") <(echo "$installed"))"
[[ -s $HOME/.local/share/man/man1/rungwerk.1.gz ]] || fail "no manual page installed"
echo "ok: $(echo "$installed" | wc -l) files installed and packaged"
