#!/usr/bin/env bash
# Times a quiet month (no squadron arrives) on the largest galaxy vdtool makes, 32,767 systems
# and 1,000 empires with every system owned, for this tree's vdnight and a baseline revision's,
# side by side in one run, so the ratio is what counts and the machine's speed cancels out.
#   bench/quiet_month.sh [BASELINE_REV] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
baseline=${1:-c3eb43b}  # the last revision with the compiler's own long double
runs=${2:-20}
work=$(mktemp -d "${TMPDIR:-/tmp}/vorandia-bench.XXXXXX")
trap 'git worktree remove --force "$work/base" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

cmake -S . -B "$work/new" -DCMAKE_BUILD_TYPE=Release -DVD_BUILD_TESTS=OFF >/dev/null
cmake --build "$work/new" -j"$(nproc)" --target vdnight vdtool >/dev/null
git worktree add --detach "$work/base" "$baseline" >/dev/null 2>&1
cmake -S "$work/base" -B "$work/basebuild" -DCMAKE_BUILD_TYPE=Release -DVD_BUILD_TESTS=OFF >/dev/null
cmake --build "$work/basebuild" -j"$(nproc)" --target vdnight >/dev/null

"$work/new/vdtool" new "$work/galaxy" --systems 32767 --empires 1000 --players 1000 --seed 1 >/dev/null
# Every system owned, so production and growth run everywhere; no squadron in flight.
python3 - "$work/galaxy" <<'PY'
import struct, sys, os
d = sys.argv[1]
planets = bytearray(open(os.path.join(d, "Planet.vda"), "rb").read())
for s in range(len(planets) // 66):
    o = s * 66
    struct.pack_into("<h", planets, o + 24, s % 1000 + 1)
    struct.pack_into("<i", planets, o + 26, 100000 + 37 * s)
    struct.pack_into("<fff", planets, o + 34, 13.0, 27.0, 1.0 + (s % 7) / 4)
open(os.path.join(d, "Planet.vda"), "wb").write(planets)
open(os.path.join(d, "Squadron.vda"), "wb").write(bytes(os.path.getsize(os.path.join(d, "Squadron.vda"))))
PY

# Each run starts from the same galaxy; only vdnight's own time is summed.
time_runs() {
  local program=$1 total=0 start end
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/run" && cp -r "$work/galaxy" "$work/run"
    start=$(date +%s%N)
    (cd "$work/run" && "$program" vorandia.cfg >/dev/null)
    end=$(date +%s%N)
    total=$((total + end - start))
  done
  echo $((total / runs / 1000))
}
base_us=0 new_us=0
for round in 1 2; do  # interleaved, so a busy moment hits both alike
  base_us=$((base_us + $(time_runs "$work/basebuild/vdnight")))
  new_us=$((new_us + $(time_runs "$work/new/vdnight")))
done
# Both must have written the same month.
for build in basebuild new; do
  rm -rf "$work/out-$build" && cp -r "$work/galaxy" "$work/out-$build"
  (cd "$work/out-$build" && "$work/$build/vdnight" vorandia.cfg >/dev/null)
done
diff -r "$work/out-basebuild" "$work/out-new" >/dev/null || { echo "the two builds wrote different files" >&2; exit 1; }
echo "quiet month, 32767 systems x 1000 empires, mean of $((2 * runs)) runs each"
echo "baseline $baseline: $((base_us / 2)) us"
echo "this tree:       $((new_us / 2)) us"
awk -v b="$base_us" -v n="$new_us" 'BEGIN { printf "ratio (this / baseline): %.3f\n", n / b }'
