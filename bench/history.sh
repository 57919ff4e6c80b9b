#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times vdtool's history on the largest galaxy the record files allow: recording a month
# against vdnight's quiet month of the same galaxy, and, on a database of ten years of that
# galaxy's months, one empire's course (history show --empire) and the standings page with its
# chart (standings --html --history).
#
#   bench/history.sh [--size N] [--runs R] [--years Y] [--programs DIR] [--work DIR]
#
#   --size N        empires = systems = players = N (default 32767, the formats' limit)
#   --runs R        timed runs per case (default 5); the table shows medians
#   --years Y       years of months in the large database (default 10)
#   --programs DIR  vdnight and vdtool from DIR; without it they are built (Release) in
#                   build-bench/
#   --work DIR      where the galaxy and the databases go (default: a new directory under
#                   $TMPDIR or /tmp)
#
# The large database holds the galaxy after its quiet month recorded once a month for Y years
# (the game date moved on a month before each recording), every empire live in every month:
# N x 12 x Y empire rows, the most such a game can leave. Exit status: 0 all targets met, 3
# some missed, 1 an error.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

size=32767 runs=5 years=10 programs="" work=""
while (($#)); do
  case $1 in
    --size) size=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --years) years=$2; shift 2 ;;
    --programs) programs=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    *) echo "usage: $0 [--size N] [--runs R] [--years Y] [--programs DIR] [--work DIR]" >&2
       exit 1 ;;
  esac
done
[[ $size =~ ^[0-9]+$ ]] && ((size >= 4 && size <= 32767)) || { echo "--size: 4..32767" >&2; exit 1; }
[[ $runs =~ ^[0-9]+$ ]] && ((runs >= 1)) || { echo "--runs: 1 or more" >&2; exit 1; }
[[ $years =~ ^[0-9]+$ ]] && ((years >= 1 && years <= 100)) || { echo "--years: 1..100" >&2; exit 1; }

bench_name=vorandia-history-bench
# shellcheck source=bench/common.sh
source "$repo/bench/common.sh"

seconds() { awk -v ns="$1" 'BEGIN { printf "%.3f", ns / 1e9 }'; }
# timed COMMAND...: its elapsed time in ns on standard output; its own output is dropped.
timed() {
  local start end
  start=$(now)
  "$@" >/dev/null
  end=$(now)
  echo $((end - start))
}
# set_date DIR MONTH YEAR RUN: Date.Vda of the game in DIR, three little-endian 16-bit numbers.
set_date() {
  local bytes="" v
  for v in "$2" "$3" "$4"; do bytes+=$(printf '\\x%02x\\x%02x' $((v & 255)) $(((v >> 8) & 255))); done
  printf "$bytes" >"$1/Date.Vda"
}

galaxy=$work/galaxy
rm -rf "$galaxy"
"$vdtool" new "$galaxy" --systems "$size" --empires "$size" --players "$size" --seed 1 \
  --fleets quiet >/dev/null

# vdnight's quiet month, each run on a fresh copy; the last copy is the month to record.
night=()
for ((r = 0; r < runs; r++)); do
  rm -rf "$work/month"
  cp -r "$galaxy" "$work/month"
  night+=("$(cd "$work/month" && timed "$vdnight" vorandia.cfg)")
done
# Recording that month into a new database, and into one that holds it already (a replace).
record=() again=()
for ((r = 0; r < runs; r++)); do
  rm -f "$work"/one.sqlite*
  record+=("$(timed "$vdtool" history record "$work/month" --db "$work/one.sqlite")")
  again+=("$(timed "$vdtool" history record "$work/month" --db "$work/one.sqlite")")
done

# Ten years of months.
rm -f "$work"/years.sqlite*
months=$((years * 12))
start=$(now)
for ((m = 0; m < months; m++)); do
  set_date "$work/month" $((m % 12 + 1)) $((3001 + m / 12)) $((m + 1))
  "$vdtool" history record "$work/month" --db "$work/years.sqlite" >/dev/null
done
build=$(($(now) - start))
dbsize=$(du -b --apparent-size "$work/years.sqlite" | cut -f1)
course=() page=() plain=() next=()
for ((r = 0; r < runs; r++)); do
  course+=("$(timed "$vdtool" history show "$work/month" --db "$work/years.sqlite" --empire $((size / 2)))")
  page+=("$(timed "$vdtool" standings "$work/month" --html --history --db "$work/years.sqlite")")
  plain+=("$(timed "$vdtool" standings "$work/month" --html)")
done
# One more month into the large database.
set_date "$work/month" 1 $((3001 + years)) $((months + 1))
next=("$(timed "$vdtool" history record "$work/month" --db "$work/years.sqlite")")
lines=$("$vdtool" history show "$work/month" --db "$work/years.sqlite" --empire $((size / 2)) | wc -l)

m_night=$(printf '%s\n' "${night[@]}" | median)
m_record=$(printf '%s\n' "${record[@]}" | median)
m_again=$(printf '%s\n' "${again[@]}" | median)
m_course=$(printf '%s\n' "${course[@]}" | median)
m_page=$(printf '%s\n' "${page[@]}" | median)
m_plain=$(printf '%s\n' "${plain[@]}" | median)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "history benchmark: $size empires x $size systems, medians of $runs runs each"
printf '%-44s %9s s\n' "vdnight, quiet month" "$(seconds "$m_night")"
printf '%-44s %9s s  %sx the quiet month\n' "history record, new database" "$(seconds "$m_record")" "$(ratio "$m_record" "$m_night")"
printf '%-44s %9s s  %sx the quiet month\n' "history record, the same month again" "$(seconds "$m_again")" "$(ratio "$m_again" "$m_night")"
printf '%-44s %9s s  (%d months, %d MB)\n' "$years years of months recorded" "$(seconds "$build")" "$months" $((dbsize / 1000000))
printf '%-44s %9s s\n' "history record, month $((months + 1))" "$(seconds "${next[0]}")"
printf '%-44s %9s s  (%d lines)\n' "history show --empire $((size / 2))" "$(seconds "$m_course")" "$lines"
printf '%-44s %9s s\n' "standings --html --history" "$(seconds "$m_page")"
printf '%-44s %9s s\n' "standings --html (no history)" "$(seconds "$m_plain")"

status=0
check() {  # check NAME OK TEXT
  if [ "$2" = 1 ]; then echo "  $1: PASS ($3)"; else echo "  $1: FAIL ($3)"; status=3; fi
}
echo "targets:"
check "record" "$(awk -v a="$m_record" -v b="$m_night" 'BEGIN { print (a <= 2 * b) ? 1 : 0 }')" \
  "$(ratio "$m_record" "$m_night")x the quiet month, at most 2x"
check "record again" "$(awk -v a="$m_again" -v b="$m_night" 'BEGIN { print (a <= 2 * b) ? 1 : 0 }')" \
  "$(ratio "$m_again" "$m_night")x the quiet month, at most 2x"
check "record after $years years" "$(awk -v a="${next[0]}" -v b="$m_night" 'BEGIN { print (a <= 2 * b) ? 1 : 0 }')" \
  "$(ratio "${next[0]}" "$m_night")x the quiet month, at most 2x"
check "show --empire" "$(awk -v a="$m_course" 'BEGIN { print (a < 1e9) ? 1 : 0 }')" \
  "$(seconds "$m_course") s, under 1 s"
check "chart page" "$(awk -v a="$m_page" 'BEGIN { print (a < 1e9) ? 1 : 0 }')" \
  "$(seconds "$m_page") s, under 1 s"
exit $status
