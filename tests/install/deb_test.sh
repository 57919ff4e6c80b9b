#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from the build directory into a temporary directory and checks
# its contents and its control fields. Arguments: cpack, the build directory and, for a cross
# build, the target's Debian architecture. Exit status 77 (skipped) without dpkg-deb.
set -euo pipefail
cpack=$1
build=$2
arch=${3:-$(dpkg --print-architecture)}
command -v dpkg-deb >/dev/null || { echo "skipped: dpkg-deb is not installed"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "deb: $*" >&2; exit 1; }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" 2>&1 || {
  cat "$tmp/cpack.log"; fail "cpack failed"; }
debs=("$tmp"/*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "not one package: ${debs[*]}"
deb=${debs[0]}

contents=$(dpkg-deb -c "$deb" | awk '{ print $NF }')
for path in usr/bin/vdnight usr/bin/vdconv usr/bin/vdtool usr/share/man/man6/vdnight.6.gz \
    usr/share/man/man6/vdconv.6.gz usr/share/man/man6/vdtool.6.gz \
    usr/share/doc/vorandia-companions/README.md usr/share/doc/vorandia-companions/copyright \
    usr/share/doc/vorandia-companions/changelog.gz \
    "usr/share/doc/vorandia-companions/examples/systemd/vdnight@.service" \
    "usr/share/doc/vorandia-companions/examples/systemd/vdnight@.timer"; do
  grep -qx "\./$path" <<<"$contents" || fail "$path is not in the package:
$contents"
done
! grep -qE 'googletest|_tests$|include/' <<<"$contents" || fail "test or build files packaged"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vorandia-companions ] || fail "Package: $(field Package)"
[ "$(field Section)" = misc ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Version)" ] || fail "no Version"
[ -n "$(field Description)" ] || fail "no Description"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture), not $arch"
grep -q 'libc6' <<<"$(field Depends)" || fail "Depends lacks the C library: $(field Depends)"
grep -q 'libstdc++6\|libc++1' <<<"$(field Depends)" || fail "Depends lacks the C++ library: $(field Depends)"
