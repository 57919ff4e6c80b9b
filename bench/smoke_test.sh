#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The benchmark once on a small galaxy: it must run and print its whole table. No timing is
# judged here (a missed target is exit status 3, and counts as a pass).
#   bench/smoke_test.sh PROGRAM_DIR
set -uo pipefail
out=$("$(dirname "$0")/month.sh" --size 8 --runs 1 --programs "$1" 2>&1)
status=$?
echo "$out"
if ((status != 0 && status != 3)); then
  echo "month.sh ended with status $status" >&2
  exit 1
fi
for line in "vdnight month benchmark: 8 empires x 8 systems, medians of 1 run each" \
  "quiet month " "busy month " "check, busy month " "rehearse, busy month " \
  "scattered quiet month " "scattered busy month " "check, scattered busy " \
  "rehearse, scattered busy " "quiet, upper case, 200 files " "quiet month, quarter size " \
  "scattered busy month, quarter size " "busy month: " "scattered busy month: " "targets:" \
  "  quiet " "  quiet, scattered " "  busy " "  busy, scattered " "  upper case " "  check " \
  "  rehearse, scattered " "scattered busy, 1 % damaged " "scattered busy, 10 % damaged " \
  "scattered busy, 50 % damaged " "the month after a scattered busy one " "  10 % damaged " \
  "  50 % damaged " "  after a busy month " "  peak RSS " "  linear "; do
  grep -qF -- "$line" <<<"$out" || { echo "missing from the table: '$line'" >&2; exit 1; }
done
