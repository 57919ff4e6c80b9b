#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the demo on the programs just built and checks that it shows three months and a
# standings bulletin. Arguments: the source and build directories, then the emulator's words
# when the programs are cross-built.
set -euo pipefail
repo=$1
build=$2
shift 2
out=$(DEMO_SKIP_BUILD=1 BUILD_DIR="$build" DEMO_LAUNCHER="$*" "$repo/demo.sh")
fail() { echo "demo: $1"; echo "$out"; exit 1; }
for month in 1 2 3; do grep -qx "=== Month $month ===" <<<"$out" || fail "no month $month"; done
for line in "Running Vorandia Maintenance Program" "Changing date" "Calculating Production" \
    "Calculating System Populations" "Updating Happenings File" "Moving Squadrons" \
    "Checking for eliminated players" "Updating Empire Stats" "Calculating Score's" \
    "Making Bulletins" "Done!"; do
  [ "$(grep -cx "$line" <<<"$out")" = 3 ] || fail "\"$line\" not shown once a month"
done
grep -q "Empire #/Name            Planets    Score" <<<"$out" || fail "no standings bulletin"
grep -q "^Empires:" <<<"$out" || fail "no empire table"
