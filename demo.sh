#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One look at vdnight at work: a fresh galaxy, three game months, the standings bulletin.
set -euo pipefail
cd "$(dirname "$0")"
BUILD_DIR=${BUILD_DIR:-build}

if [ -z "${DEMO_SKIP_BUILD:-}" ]; then
  ./setup.sh native
  echo "Building vdnight and vdtool in $BUILD_DIR ..."
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$BUILD_DIR" -j"$(cmake/jobs.sh)" --target vdnight vdtool >/dev/null
fi

bin=$(cd "$BUILD_DIR" && pwd)
# A cross-built pair runs through an emulator: DEMO_LAUNCHER holds its words.
read -ra launcher <<<"${DEMO_LAUNCHER:-}"
vdtool() { "${launcher[@]}" "$bin/vdtool" "$@"; }
vdnight() { "${launcher[@]}" "$bin/vdnight" "$@"; }
galaxy=$(mktemp -d "${TMPDIR:-/tmp}/vorandia-demo.XXXXXX")
trap 'rm -rf "$galaxy"' EXIT

vdtool new "$galaxy/game" --seed "${SEED:-3001}"
echo
vdtool check "$galaxy/game"

for month in 1 2 3; do
  echo
  echo "=== Month $month ==="
  (cd "$galaxy/game" && vdnight vorandia.cfg)
done

echo
if [ -f "$galaxy/game/vdbull.txt" ]; then
  cat "$galaxy/game/vdbull.txt"
else
  echo "(no bulletin written)"
fi
echo
vdtool show "$galaxy/game" empires
