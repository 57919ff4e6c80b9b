#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package passes `lintian --pedantic` without an error or a warning (E: or W:),
# and lacks none of the hardening the build asks for. Arguments: cpack and the build
# directory. Exit status 77 (skipped) without lintian.
set -euo pipefail
cpack=$1
build=$2
command -v lintian >/dev/null || { echo "skipped: lintian is not installed"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" 2>&1 || {
  cat "$tmp/cpack.log"; echo "lintian: cpack failed" >&2; exit 1; }
# Its exit status says only whether it found errors; the tags decide. (Run as root, it also
# says it would rather not; that line is no finding.)
lintian --pedantic --display-info --tag-display-limit 0 "$tmp"/*.deb >"$tmp/lintian.log" 2>&1 ||
  true
cat "$tmp/lintian.log"
# Also the hardening the build asks for (bind now, fortified functions), which lintian
# reports only as information.
if grep -qE '^(E|W): |hardening-' "$tmp/lintian.log"; then
  echo "lintian: the package has errors, warnings or missing hardening" >&2
  exit 1
fi
