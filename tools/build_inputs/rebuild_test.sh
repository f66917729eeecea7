#!/usr/bin/env bash
# What the build runs again after a change of the sources, in a copy of the source tree built with
# Ninja as the run command builds it (the core's WebAssembly build and the page bundle; no host):
# with nothing changed nothing runs; a page source edited, added through an import or removed runs
# the bundle and not the WebAssembly build; a core source, header or CMake file edited, added or
# removed runs the WebAssembly build. After every change a second build must find nothing to do.
#
#   tools/build_inputs/rebuild_test.sh
set -euo pipefail
source_tree=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

tree=$work/tree
mkdir "$tree"
(cd "$source_tree" && git ls-files -z | xargs -0 cp --parents -t "$tree")
cp -al "$source_tree/node_modules" "$tree/node_modules" 2>/dev/null || {
  rm -rf "$tree/node_modules"
  cp -a "$source_tree/node_modules" "$tree/node_modules"
}
# The sources that scripts/setup.sh fetched (pugixml's, for the WebAssembly build), as it left them.
cp -a "$source_tree/.cache" "$tree/.cache"
# The WebAssembly compiles go through ccache where it is installed, paths taken relative to the
# copy, so that the next run of this test compiles only what changed since.
if command -v ccache >/dev/null; then
  export EM_COMPILER_WRAPPER=ccache CCACHE_BASEDIR=$work
fi
export NODE_PATH=/usr/share/nodejs
cmake -S "$tree" -B "$tree/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNGWERK_BUILD_HOST=OFF \
  -DRUNGWERK_BUILD_TESTS=OFF >"$work/configure.out" 2>&1 || fail "configure: $(cat "$work/configure.out")"

step=0
ran=
# Builds the bundle; `ran` tells which of the two steps ran: "wasm", "bundle", both or none.
build() {
  step=$((step + 1))
  local out=$work/build-$step.out steps=()
  ninja -C "$tree/build" page_bundle >"$out" 2>&1 || fail "build $step failed: $(tail -n 30 "$out")"
  if grep -q 'Building the core as WebAssembly' "$out"; then steps+=(wasm); fi
  if grep -q 'Bundling the page with Vite' "$out"; then steps+=(bundle); fi
  ran=${steps[*]}
}
# expect WHAT STEPS: the build after the change WHAT ran STEPS (a pattern), then a second build
# finds nothing to do.
expect() {
  build
  # shellcheck disable=SC2053  # a pattern on purpose
  [[ $ran == $2 ]] || fail "$1: the build ran '$ran', expected '$2' ($(cat "$work/build-$step.out"))"
  build
  [[ -z $ran ]] && grep -q 'no work to do' "$work/build-$step.out" ||
    fail "$1: a second build with nothing changed ran '$ran': $(cat "$work/build-$step.out")"
}

expect 'the first build' 'wasm bundle'

page=$tree/src/shell
echo '/* edited */' >>"$tree/src/theme/theme.css"
expect 'a style sheet edited' 'bundle'
echo 'export const rebuildProbe = 1;' >"$page/rebuild_probe.ts"
echo "import './rebuild_probe';" >>"$page/main.tsx"
expect 'a page module added and imported' 'bundle'
echo 'export const rebuildProbe = 2;' >"$page/rebuild_probe.ts"
expect 'the added page module edited' 'bundle'
sed -i "/import '.\/rebuild_probe';/d" "$page/main.tsx"
rm "$page/rebuild_probe.ts"
expect 'the page module removed again' 'bundle'
# A module that only the type check reads (nothing imports it) counts once a build has read it, and
# its removal alone runs the type check again.
echo 'export type RebuildProbe = number;' >"$page/rebuild_probe_types.ts"
touch "$page/main.tsx"
expect 'a module read only by the type check added' 'bundle'
rm "$page/rebuild_probe_types.ts"
expect 'the module read only by the type check removed' 'bundle'

core=$tree/src/model
# The WebAssembly build runs; the bundle runs after it when the module it made changed.
echo '// edited' >>"$core/version.h"
expect 'a core header edited' 'wasm*'
echo '#pragma once' >"$core/rebuild_probe.h"
sed -i '1i #include "rebuild_probe.h"' "$core/version.cpp"
expect 'a core header added and included' 'wasm*'
echo '// edited' >>"$core/rebuild_probe.h"
expect 'the added core header edited' 'wasm*'
sed -i '/#include "rebuild_probe.h"/d' "$core/version.cpp"
rm "$core/rebuild_probe.h"
expect 'the core header removed again' 'wasm*'
echo '# edited' >>"$core/CMakeLists.txt"
expect 'a core CMake file edited' 'wasm*'
echo "ok: $step builds"
