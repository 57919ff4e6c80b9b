# SPDX-License-Identifier: MIT
# What the bench scripts share, sourced once their options are read: the programs they time
# (built in Release into build-bench/ unless --programs named a directory), their work
# directory (a fresh one, removed at the end, unless --work named one) and the timing helpers.
# Reads repo, programs, work and bench_name; sets vdnight and vdtool.

if [ -z "$programs" ]; then
  programs=$repo/build-bench
  cmake -S "$repo" -B "$programs" -DCMAKE_BUILD_TYPE=Release -DVD_BUILD_TESTS=OFF >/dev/null
  cmake --build "$programs" -j"$("$repo/cmake/jobs.sh")" --target vdnight vdtool >/dev/null
fi
vdnight=$(cd "$programs" && pwd)/vdnight
vdtool=$(cd "$programs" && pwd)/vdtool
if [ -z "$work" ]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/$bench_name.XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work"

now() { date +%s%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
