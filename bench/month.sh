#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times vdnight months, and vdtool check and rehearse, on the largest galaxy the record files
# allow against copying the same game directory, and checks the figures against the project's
# targets.
#
#   bench/month.sh [--size N] [--runs R] [--programs DIR] [--work DIR]
#
#   --size N        empires = systems = players = N (default 32767, the formats' limit)
#   --runs R        timed runs per case (default 5); the table shows medians
#   --damaged-runs R  timed runs of each damaged month (default: as --runs; the 50 % month
#                   takes about 20 s a run, its squadrons fought on one thread)
#   --programs DIR  vdnight and vdtool from DIR; without it they are built (Release) in
#                   build-bench/
#   --work DIR      where the galaxies go (default: a new directory under $TMPDIR or /tmp)
#
# Two shapes of galaxy: the filled one (`vdtool new --fleets`: each player's 30 squadron slots
# in flight together) and the scattered one (`--scatter`: each slot in flight with probability
# 1/2, messages and owned systems at random, as in a game under way). For each: a quiet month
# (nothing arrives), a busy one (everything in flight arrives and fights), the busy one on two
# processors, and vdtool check and rehearse of the busy month; then the quiet month with
# upper-case file names and 200 other files in the directory, each run followed by one of the
# ordinary quiet month, which it is judged against; the scattered busy month with 1 %, 10 % and
# 50 % of its squadrons in flight damaged (the six counts random, at least one below zero, as a
# broken disk or door leaves them; seeded), each run followed by one of the clean scattered busy
# month, which it is judged against; the month after a scattered busy month (its news rolled
# over); and every case but those again on a galaxy a quarter the size, each run of a case
# followed by one of its quarter-size twin, so that the two are timed in the same minutes.
# vdnight runs on 4 processors (taskset -c 0-3) where the host has them, with --seed 1. Every vdnight run starts on a fresh copy of the
# galaxy; each run is paired with a timed `cp -r` of the same galaxy followed by a sync of the
# copy (its files and directory). The table shows medians, and the worst run's ratio to its
# own copy. Peak RSS comes from /usr/bin/time when it is there. Exit status: 0 all targets met,
# 3 some missed, 1 an error.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

size=32767 runs=5 damaged_runs="" programs="" work=""
while (($#)); do
  case $1 in
    --size) size=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --damaged-runs) damaged_runs=$2; shift 2 ;;
    --programs) programs=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    *) echo "usage: $0 [--size N] [--runs R] [--damaged-runs R] [--programs DIR] [--work DIR]" >&2
      exit 1 ;;
  esac
done
[[ $size =~ ^[0-9]+$ ]] && ((size >= 4 && size <= 32767)) || { echo "--size: 4..32767" >&2; exit 1; }
[[ $runs =~ ^[0-9]+$ ]] && ((runs >= 1)) || { echo "--runs: 1 or more" >&2; exit 1; }
[ -n "$damaged_runs" ] || damaged_runs=$runs
[[ $damaged_runs =~ ^[0-9]+$ ]] && ((damaged_runs >= 1)) ||
  { echo "--damaged-runs: 1 or more" >&2; exit 1; }

bench_name=vorandia-bench
# shellcheck source=bench/common.sh
source "$repo/bench/common.sh"
timer=""
[ -x /usr/bin/time ] && timer=/usr/bin/time
# Two processors for the busy month's second timing, when the host has processors 0 and 1.
two=(taskset -c 0,1)
"${two[@]}" true 2>/dev/null || two=()
four=(taskset -c 0-3)
"${four[@]}" true 2>/dev/null || four=()

# damage FILE PERCENT SEED: in PERCENT % of the squadrons in flight in Squadron.vda FILE, the six
# ship counts random 16-bit numbers, at least one below zero.
damage() {
  perl -e '
    my ($file, $percent, $seed) = @ARGV;
    srand($seed);
    open(my $f, "+<:raw", $file) or die "$file: $!";
    local $/;
    my $bytes = <$f>;
    for my $i (0 .. int(length($bytes) / 20) - 1) {
      my ($owner) = unpack("s<", substr($bytes, 20 * $i, 2));
      next if $owner <= 0 || rand(100) >= $percent;
      my @ships = map { int(rand(65536)) - 32768 } 1 .. 6;
      $ships[int(rand(6))] = -1 - int(rand(32768)) unless grep { $_ < 0 } @ships;
      substr($bytes, 20 * $i + 8, 12) = pack("s<6", @ships);
    }
    seek($f, 0, 0) or die "$file: $!";
    print $f $bytes or die "$file: $!";
    close($f) or die "$file: $!";
  ' "$@"
}

# make NAME SIZE FLEETS [OPTION...]: a galaxy in $work/NAME.
make_galaxy() {
  local name=$1 n=$2 fleets=$3
  shift 3
  rm -rf "${work:?}/$name"
  "$vdtool" new "$work/$name" --systems "$n" --empires "$n" --players "$n" --seed 1 \
    --fleets "$fleets" "$@" >/dev/null
}

largest() { sort -g | tail -n 1; }
bytes_of() { du -sb --apparent-size "$1" | cut -f1; }

# run_case WHAT GALAXY CONFIG: one timed run, in $work/run; sets ELAPSED (ns) and RSS (KB).
run_case() {
  local what=$1 galaxy=$work/$2 config=$3 run=$work/run start end
  local -a command
  case $what in
    vdnight) command=("${four[@]}" "$vdnight" --seed 1 "$config") ;;
    vdnight2) command=("${two[@]}" "$vdnight" --seed 1 "$config") ;;
    check) command=("$vdtool" check "$galaxy" "$galaxy/$config") ;;
    rehearse) command=("$vdtool" rehearse "$galaxy" "$galaxy/$config" --seed 1) ;;
  esac
  if [[ $what == vdnight* ]]; then
    rm -rf "$run" && cp -r "$galaxy" "$run" && sync "$run"/* "$run"
  else
    mkdir -p "$run"
  fi
  start=$(now)
  if [ -n "$timer" ]; then
    (cd "$run" && "$timer" -f %M -o "$work/rss" "${command[@]}" >/dev/null) || true
  else
    (cd "$run" && "${command[@]}" >/dev/null) || true
  fi
  end=$(now)
  ELAPSED=$((end - start))
  RSS=""
  [ -n "$timer" ] && RSS=$(tail -n 1 "$work/rss")
  return 0
}

# The runs of each case: its times and its copies' (ns), its ratios to them, its RSS (KB).
declare -A VD CP RATIOS RSSES
# one_run LABEL: a timed `cp -r` + sync of the case's galaxy, then the case's run.
one_run() {
  local label=$1 copy=$work/copy start end
  rm -rf "$copy"
  start=$(now)
  cp -r "$work/${galaxy[$label]}" "$copy" && sync "$copy"/* "$copy"
  end=$(now)
  run_case "${what[$label]}" "${galaxy[$label]}" "${cfg[$label]}"
  VD[$label]+=" $ELAPSED"
  CP[$label]+=" $((end - start))"
  RATIOS[$label]+=" $(awk -v a="$ELAPSED" -v b="$((end - start))" 'BEGIN { printf "%.2f", a / b }')"
  [ -n "$RSS" ] && RSSES[$label]+=" $RSS"
  return 0
}
# summarise LABEL: sets T, C, R (medians: seconds, seconds, KB), W (the worst run's ratio to
# its copy) and F (files' bytes).
declare -A T C R W F B
summarise() {
  local label=$1
  T[$label]=$(printf '%s\n' ${VD[$label]} | median | awk '{ printf "%.3f", $1 / 1e9 }')
  C[$label]=$(printf '%s\n' ${CP[$label]} | median | awk '{ printf "%.3f", $1 / 1e9 }')
  W[$label]=$(printf '%s\n' ${RATIOS[$label]} | largest)
  R[$label]=""
  [ -n "${RSSES[$label]:-}" ] && R[$label]=$(printf '%s\n' ${RSSES[$label]} | median)
  F[$label]=$(bytes_of "$work/${galaxy[$label]}")
}

# What a busy month fought, from the news of the last run in $work/run.
fought() {
  local today captured repelled
  today=$(cat "$work"/run/[Tt][Oo][Dd][Aa][Yy].[Vv][Dd][Aa])
  captured=$(grep -c ' was captured by ' <<<"$today" || true)
  repelled=$(grep -c ' was defeated at system #' <<<"$today" || true)
  echo "$((captured + repelled)) battles ($captured captures, $repelled repelled)"
}

quarter=$((size / 4))
echo "Building the galaxies: $size empires x $size systems, and $quarter x $quarter ..."
for scale in full quarter; do
  n=$size suffix=""
  [ $scale = quarter ] && n=$quarter suffix=4
  make_galaxy "quiet$suffix" "$n" quiet
  make_galaxy "busy$suffix" "$n" busy
  make_galaxy "quiet${suffix}s" "$n" quiet --scatter
  make_galaxy "busy${suffix}s" "$n" busy --scatter
done
make_galaxy upper "$size" quiet --dos-names
for ((i = 1; i <= 200; i++)); do printf 'another file of the board, number %d\r\n' "$i" \
  >"$work/upper/$(printf 'BBS%05d.TXT' "$i")"; done
for percent in 1 10 50; do
  rm -rf "$work/damaged$percent"
  cp -r "$work/busys" "$work/damaged$percent"
  damage "$work/damaged$percent/Squadron.vda" "$percent" "$percent"
done
# The month after the scattered busy one: its news to roll over, its squadrons landed.
rm -rf "$work/after"
cp -r "$work/busys" "$work/after"
(cd "$work/after" && "${four[@]}" "$vdnight" --seed 1 vorandia.cfg >/dev/null)

# label: what galaxy name
cases=(
  "quiet vdnight quiet|quiet month"
  "busy vdnight busy|busy month"
  "busy2 vdnight2 busy|busy month, 2 processors"
  "check check busy|check, busy month"
  "rehearse rehearse busy|rehearse, busy month"
  "quiets vdnight quiets|scattered quiet month"
  "busys vdnight busys|scattered busy month"
  "busy2s vdnight2 busys|scattered busy, 2 processors"
  "checks check busys|check, scattered busy"
  "rehearses rehearse busys|rehearse, scattered busy"
  "upper vdnight upper|quiet, upper case, 200 files"
  "damaged1 vdnight damaged1|scattered busy, 1 % damaged"
  "damaged10 vdnight damaged10|scattered busy, 10 % damaged"
  "damaged50 vdnight damaged50|scattered busy, 50 % damaged"
  "after vdnight after|the month after a scattered busy one"
)
# The case each of these is judged against, timed run for run beside it; they have no twin.
declare -A beside_of=([upper]=quiet [damaged1]=busys [damaged10]=busys [damaged50]=busys
  [after]="")
declare -A name what galaxy cfg
labels=() quarters=()
for entry in "${cases[@]}"; do
  read -r l w g <<<"${entry%%|*}"
  labels+=("$l") name[$l]=${entry#*|} what[$l]=$w galaxy[$l]=$g cfg[$l]=vorandia.cfg
  [ "$l" = upper ] && cfg[$l]=VORANDIA.CFG
  [ -n "${beside_of[$l]+x}" ] && continue
  q=${l}4 qg=${g/quiet/quiet4}
  qg=${qg/busy/busy4}
  quarters+=("$q") name[$q]="${entry#*|}, quarter size" what[$q]=$w galaxy[$q]=$qg
  cfg[$q]=vorandia.cfg
done
# A case and its quarter-size twin are timed run for run, and so is a case with the one it is
# judged against (B: the upper-case month with the ordinary quiet one, a damaged month with
# the clean one), so that a change in the machine's speed between two minutes does not decide
# a ratio of two cases.
for l in "${labels[@]}"; do
  if [ "${what[$l]}" = vdnight2 ] && ((${#two[@]} == 0)); then
    echo "Skipping: ${name[$l]} (no processors 0 and 1 here)"
    continue
  fi
  q=${l}4
  [ -n "${name[$q]:-}" ] || q=""
  b=${beside_of[$l]:-}
  n=$runs
  [[ $l == damaged* ]] && n=$damaged_runs
  if [ -n "$q" ]; then
    echo "Timing: ${name[$l]}, and at a quarter the size ($n runs each) ..."
  elif [ -n "$b" ]; then
    echo "Timing: ${name[$l]}, and the ${name[$b]} beside it ($n runs each) ..."
  else
    echo "Timing: ${name[$l]} ($n runs) ..."
  fi
  beside=()
  for ((i = 0; i < n; i++)); do
    one_run "$l"
    if ((i == n - 1)); then
      [ "$l" = busy ] && busy_fought=$(fought)
      [ "$l" = busys ] && busys_fought=$(fought)
    fi
    if [ -n "$q" ]; then
      one_run "$q"
    elif [ -n "$b" ]; then
      run_case vdnight "${galaxy[$b]}" vorandia.cfg
      beside+=("$ELAPSED")
    fi
  done
  summarise "$l"
  if [ -n "$q" ]; then
    summarise "$q"
  elif [ -n "$b" ]; then
    B[$l]=$(printf '%s\n' "${beside[@]}" | median | awk '{ printf "%.3f", $1 / 1e9 }')
  fi
done
rm -rf "$work/copy"
labels+=("${quarters[@]}")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "") print "-"; else if (b > 0) printf "%.2f", a / b; else print "inf" }'; }
echo
plural=s
((runs > 1)) || plural=""
echo "vdnight month benchmark: $size empires x $size systems, medians of $runs run$plural each"
printf '%-42s %8s %9s %9s %7s %7s %9s %9s\n' case "files MB" "time s" "cp+sync s" ratio worst \
  "RSS MB" "RSS/files"
for l in "${labels[@]}"; do
  [ -n "${T[$l]:-}" ] || continue
  mb=$(awk -v b="${F[$l]}" 'BEGIN { printf "%.1f", b / 1e6 }')
  if [ -n "${R[$l]}" ]; then
    rss_mb=$(awk -v k="${R[$l]}" 'BEGIN { printf "%.1f", k * 1024 / 1e6 }')
    rss_x=$(ratio "$((R[$l] * 1024))" "${F[$l]}")x
  else
    rss_mb="-" rss_x="-"
  fi
  printf '%-42s %8s %9s %9s %6sx %6sx %9s %9s\n' "${name[$l]}" "$mb" "${T[$l]}" "${C[$l]}" \
    "$(ratio "${T[$l]}" "${C[$l]}")" "${W[$l]}" "$rss_mb" "$rss_x"
done
echo "busy month: ${busy_fought:-}"
echo "scattered busy month: ${busys_fought:-}"
echo "upper case: ${T[upper]} s, the quiet month timed beside it: ${B[upper]} s"
for percent in 1 10 50; do
  echo "$percent % damaged: ${T[damaged$percent]} s, the clean scattered busy month timed beside it: ${B[damaged$percent]} s"
done

missed=0
verdict() {  # verdict LABEL VALUE LIMIT WHAT
  local ok
  ok=$(awk -v v="$2" -v l="$3" 'BEGIN { print (v != "inf" && v != "-" && v <= l) ? "PASS" : "FAIL" }')
  [ "$ok" = PASS ] || missed=1
  printf '  %-26s %8sx %-22s target <= %-4s %s\n' "$1" "$2" "$4" "$3" "$ok"
}
worst_of() { printf '%s\n' "$@" | awk '$1 == "-" || $1 == "inf" { bad = $1 } { if ($1 + 0 > w) w = $1 + 0 } END { print bad != "" ? bad : w }'; }
echo "targets:"
verdict quiet "$(ratio "${T[quiet]}" "${C[quiet]}")" 2.5 "cp+sync"
verdict "quiet, scattered" "$(ratio "${T[quiets]}" "${C[quiets]}")" 2.5 "cp+sync"
verdict busy "$(ratio "${T[busy]}" "${C[busy]}")" 6 "cp+sync"
verdict "busy, scattered" "$(ratio "${T[busys]}" "${C[busys]}")" 6 "cp+sync"
if ((${#two[@]})); then
  verdict "busy, 2 processors" "$(ratio "${T[busy2]}" "${C[busy2]}")" 25 "cp+sync"
  verdict "busy, scattered, 2 proc." "$(ratio "${T[busy2s]}" "${C[busy2s]}")" 25 "cp+sync"
else
  echo "  busy, 2 processors         not measured (no processors 0 and 1)"
  missed=1
fi
verdict "upper case" "$(ratio "${T[upper]}" "${B[upper]}")" 1.2 "the quiet month beside"
printf '  %-26s %8sx %s\n' "1 % damaged" "$(ratio "${T[damaged1]}" "${B[damaged1]}")" \
  "the clean busy beside  (no target)"
verdict "10 % damaged" "$(ratio "${T[damaged10]}" "${B[damaged10]}")" 3 "the clean busy beside"
verdict "50 % damaged" "$(ratio "${T[damaged50]}" "${B[damaged50]}")" 10 "the clean busy beside"
verdict "after a busy month" "$(ratio "${T[after]}" "${C[after]}")" 4 "cp+sync"
for l in check rehearse; do
  verdict "$l" "$(ratio "${T[$l]}" "${T[busy]}")" 3 "vdnight's busy month"
  verdict "$l, scattered" "$(ratio "${T[${l}s]}" "${T[busys]}")" 3 "vdnight's busy month"
done
if [ -n "$timer" ]; then
  # vdnight's memory; check and rehearse hold the game copied into memory besides, and their
  # figures are shown above.
  rss=()
  for l in quiet busy busy2 quiets busys busy2s upper damaged1 damaged10 damaged50 after; do
    [ -n "${T[$l]:-}" ] && rss+=("$(ratio "$((R[$l] * 1024))" "${F[$l]}")")
  done
  verdict "peak RSS (vdnight)" "$(worst_of "${rss[@]}")" 2 "the game's files"
else
  echo "  peak RSS                   not measured (no /usr/bin/time)"
  missed=1
fi
linear=() shown=""
for l in "${labels[@]}"; do
  [ -n "${T[${l}4]:-}" ] || continue
  x=$(ratio "${T[$l]}" "${T[${l}4]}")
  linear+=("$x") shown+=" $l ${x}x"
done
verdict "linear" "$(worst_of "${linear[@]}")" 4.5 "for 4x records"
echo "  (linear:$shown)"
((missed == 0)) || exit 3
