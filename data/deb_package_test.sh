#!/usr/bin/env bash
# The Debian package as a packager checks it: made by CPack from the build folder given, unpacked
# with dpkg-deb, its files and dependencies compared with what the application needs, and lintian
# run over it (no errors or warnings allowed).
set -euo pipefail
build=$1
deb=$build/package/rungwerk_0.1.0_amd64.deb
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$build/package"
(cd "$build" && cpack --config CPackConfig.cmake >/dev/null)
[[ -f $deb ]] || fail "CPack made no $deb: $(ls "$build/package" 2>&1)"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
expected="./usr/bin/rungwerk
./usr/bin/rungwerk-check
./usr/share/applications/com.rungwerk.app.desktop
./usr/share/doc/rungwerk/changelog.gz
./usr/share/doc/rungwerk/copyright
./usr/share/icons/hicolor/128x128/apps/com.rungwerk.app.png
./usr/share/icons/hicolor/256x256/apps/com.rungwerk.app.png
./usr/share/icons/hicolor/32x32/apps/com.rungwerk.app.png
./usr/share/lintian/overrides/rungwerk
./usr/share/man/man1/rungwerk-check.1.gz
./usr/share/man/man1/rungwerk.1.gz
./usr/share/metainfo/com.rungwerk.app.metainfo.xml"
files=$(cd "$root" && find . -type f | LC_ALL=C sort)
[[ $files == "$expected" ]] || fail "files differ:"$'\n'"$(diff <(echo "$expected") <(echo "$files"))"
file "$root/usr/bin/rungwerk" | grep -q ', stripped' || fail "the executable is not stripped"
[[ -x $root/usr/bin/rungwerk ]] || fail "the executable is not executable"

file "$root/usr/bin/rungwerk-check" | grep -q ', stripped' || fail "rungwerk-check is not stripped"
# The headless command needs no display and none of the window's libraries.
if ldd "$root/usr/bin/rungwerk-check" | grep -qE 'libgtk|libwebkit'; then
  fail "rungwerk-check links the window's libraries"
fi

depends=$(dpkg-deb -f "$deb" Depends)
for package in fonts-noto-color-emoji libgtk-3-0 libwebkit2gtk-4.1-0 libbrotli1; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
done
# No invented address: no home page, and a maintainer without a made-up mail.
[[ -z $(dpkg-deb -f "$deb" Homepage) ]] || fail "Homepage: $(dpkg-deb -f "$deb" Homepage)"
[[ $(dpkg-deb -f "$deb" Maintainer) == "Rungwerk developers" ]] ||
  fail "Maintainer: $(dpkg-deb -f "$deb" Maintainer)"
# The manual page reads without a warning of man's own.
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/rungwerk.1.gz" 2>&1 >/dev/null)
[[ -z $man_warnings ]] || fail "the manual page: $man_warnings"

lintian --fail-on error,warning "$deb"
echo "ok: $(stat -c %s "$deb") bytes, executable $(stat -c %s "$root/usr/bin/rungwerk") bytes"
