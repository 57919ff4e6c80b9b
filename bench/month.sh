#!/usr/bin/env bash
# Times vdnight months on the largest galaxy the record files allow against copying the same
# game directory, and checks the figures against the project's targets.
#
#   bench/month.sh [--size N] [--runs R] [--programs DIR] [--work DIR]
#
#   --size N        empires = systems = players = N (default 32767, the formats' limit)
#   --runs R        timed runs per case (default 5); the table shows medians
#   --programs DIR  vdnight and vdtool from DIR; without it they are built (Release) in
#                   build-bench/
#   --work DIR      where the galaxies go (default: a new directory under $TMPDIR or /tmp)
#
# Cases: a quiet month (every squadron slot in flight, none arrives), a busy one (every one
# arrives and fights), the quiet one with upper-case file names and 200 other files in the
# directory, and both months on a galaxy a quarter the size (a quarter of every file). Every
# run starts on a fresh copy of the galaxy; each is paired with a timed `cp -r` of the same
# galaxy followed by a sync of the copy (its files and directory). Peak RSS comes from
# /usr/bin/time when it is there. Exit status: 0 all targets met, 3 some missed, 1 an error.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

size=32767 runs=5 programs="" work=""
while (($#)); do
  case $1 in
    --size) size=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --programs) programs=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    *) echo "usage: $0 [--size N] [--runs R] [--programs DIR] [--work DIR]" >&2; exit 1 ;;
  esac
done
[[ $size =~ ^[0-9]+$ ]] && ((size >= 4 && size <= 32767)) || { echo "--size: 4..32767" >&2; exit 1; }
[[ $runs =~ ^[0-9]+$ ]] && ((runs >= 1)) || { echo "--runs: 1 or more" >&2; exit 1; }

if [ -z "$programs" ]; then
  programs=$repo/build-bench
  cmake -S "$repo" -B "$programs" -DCMAKE_BUILD_TYPE=Release -DVD_BUILD_TESTS=OFF >/dev/null
  cmake --build "$programs" -j"${JOBS:-8}" --target vdnight vdtool >/dev/null
fi
vdnight=$(cd "$programs" && pwd)/vdnight
vdtool=$(cd "$programs" && pwd)/vdtool
if [ -z "$work" ]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/vorandia-bench.XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work"
timer=""
[ -x /usr/bin/time ] && timer=/usr/bin/time

# make NAME SIZE FLEETS [--dos-names]: a galaxy in $work/NAME.
make_galaxy() {
  local name=$1 n=$2 fleets=$3
  shift 3
  rm -rf "${work:?}/$name"
  "$vdtool" new "$work/$name" --systems "$n" --empires "$n" --players "$n" --seed 1 \
    --fleets "$fleets" "$@" >/dev/null
}

now() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
bytes_of() { du -sb --apparent-size "$1" | cut -f1; }

# time_case NAME CONFIG: $runs pairs of (cp -r + sync, vdnight on a fresh copy); sets
# VDNIGHT_S, COPY_S, RSS_KB (medians) and FILES_B.
time_case() {
  local galaxy=$work/$1 config=$2 run=$work/run copy=$work/copy start end i
  local vd=() cp=() rss=()
  for ((i = 0; i < runs; i++)); do
    rm -rf "$copy"
    start=$(now)
    cp -r "$galaxy" "$copy" && sync "$copy"/* "$copy"
    end=$(now)
    cp+=($((end - start)))

    rm -rf "$run" && cp -r "$galaxy" "$run" && sync "$run"/* "$run"
    start=$(now)
    if [ -n "$timer" ]; then
      (cd "$run" && "$timer" -f %M -o "$work/rss" "$vdnight" "$config" >/dev/null)
    else
      (cd "$run" && "$vdnight" "$config" >/dev/null)
    fi
    end=$(now)
    vd+=($((end - start)))
    [ -n "$timer" ] && rss+=("$(tail -n 1 "$work/rss")")
  done
  VDNIGHT_S=$(printf '%s\n' "${vd[@]}" | median | awk '{ printf "%.3f", $1 / 1e9 }')
  COPY_S=$(printf '%s\n' "${cp[@]}" | median | awk '{ printf "%.3f", $1 / 1e9 }')
  RSS_KB=""
  ((${#rss[@]})) && RSS_KB=$(printf '%s\n' "${rss[@]}" | median)
  FILES_B=$(bytes_of "$galaxy")
  # What the month fought, from its last run's news.
  CAPTURED=$(cat "$run"/[Tt][Oo][Dd][Aa][Yy].[Vv][Dd][Aa] | grep -c ' was captured by ' || true)
  REPELLED=$(cat "$run"/[Tt][Oo][Dd][Aa][Yy].[Vv][Dd][Aa] | grep -c ' was defeated at system #' ||
    true)
  rm -rf "$copy"
}

quarter=$((size / 4))
echo "Building the galaxies: $size empires x $size systems, and $quarter x $quarter ..."
make_galaxy quiet "$size" quiet
make_galaxy busy "$size" busy
make_galaxy upper "$size" quiet --dos-names
for ((i = 1; i <= 200; i++)); do printf 'another file of the board, number %d\r\n' "$i" \
  >"$work/upper/$(printf 'BBS%05d.TXT' "$i")"; done
make_galaxy quiet4 "$quarter" quiet
make_galaxy busy4 "$quarter" busy

declare -A T C R F
labels=(quiet busy upper quiet4 busy4)
declare -A name=([quiet]="quiet month" [busy]="busy month"
  [upper]="quiet, upper case, 200 files" [quiet4]="quiet, quarter size"
  [busy4]="busy, quarter size")
declare -A config=([quiet]=vorandia.cfg [busy]=vorandia.cfg [upper]=VORANDIA.CFG
  [quiet4]=vorandia.cfg [busy4]=vorandia.cfg)
for c in "${labels[@]}"; do
  echo "Timing: ${name[$c]} ($runs runs) ..."
  time_case "$c" "${config[$c]}"
  T[$c]=$VDNIGHT_S C[$c]=$COPY_S R[$c]=$RSS_KB F[$c]=$FILES_B
  [ "$c" = busy ] && captured=$CAPTURED repelled=$REPELLED
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "inf" }'; }
echo
plural=s
((runs > 1)) || plural=""
echo "vdnight month benchmark: $size empires x $size systems, medians of $runs run$plural each"
printf '%-30s %9s %10s %10s %9s %11s %9s\n' case "files MB" "vdnight s" "cp+sync s" "ratio" \
  "peak RSS MB" "RSS/files"
for c in "${labels[@]}"; do
  mb=$(awk -v b="${F[$c]}" 'BEGIN { printf "%.1f", b / 1e6 }')
  if [ -n "${R[$c]}" ]; then
    rss_mb=$(awk -v k="${R[$c]}" 'BEGIN { printf "%.1f", k * 1024 / 1e6 }')
    rss_x=$(ratio "$((R[$c] * 1024))" "${F[$c]}")x
  else
    rss_mb="-" rss_x="-"
  fi
  printf '%-30s %9s %10s %10s %8sx %11s %9s\n' "${name[$c]}" "$mb" "${T[$c]}" "${C[$c]}" \
    "$(ratio "${T[$c]}" "${C[$c]}")" "$rss_mb" "$rss_x"
done
echo "busy month: $((captured + repelled)) battles ($captured captures, $repelled repelled)"

missed=0
verdict() {  # verdict LABEL VALUE LIMIT WHAT
  local ok
  ok=$(awk -v v="$2" -v l="$3" 'BEGIN { print (v != "inf" && v <= l) ? "PASS" : "FAIL" }')
  [ "$ok" = PASS ] || missed=1
  printf '  %-11s %8sx %-18s target <= %-4s %s\n' "$1" "$2" "$4" "$3" "$ok"
}
echo "targets:"
verdict quiet "$(ratio "${T[quiet]}" "${C[quiet]}")" 5 "cp+sync"
verdict busy "$(ratio "${T[busy]}" "${C[busy]}")" 15 "cp+sync"
verdict "upper case" "$(ratio "${T[upper]}" "${T[quiet]}")" 1.2 "the quiet month"
if [ -n "$timer" ]; then
  worst=0
  for c in quiet busy upper; do
    worst=$(awk -v w="$worst" -v v="$(ratio "$((R[$c] * 1024))" "${F[$c]}")" \
      'BEGIN { print (v > w) ? v : w }')
  done
  verdict "peak RSS" "$worst" 2.5 "the game's files"
else
  echo "  peak RSS    not measured (no /usr/bin/time)"
  missed=1
fi
linear_q=$(ratio "${T[quiet]}" "${T[quiet4]}")
linear_b=$(ratio "${T[busy]}" "${T[busy4]}")
verdict "linear" "$(awk -v a="$linear_q" -v b="$linear_b" 'BEGIN { print (a > b) ? a : b }')" \
  4.5 "for 4x records"
echo "  (linear: quiet ${linear_q}x, busy ${linear_b}x)"
((missed == 0)) || exit 3
