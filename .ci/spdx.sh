#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Puts the licence line at the top of every source file that lacks it: C++ sources and headers,
# CMake files and shell scripts (after the #! line). `--check` changes nothing and lists the
# files without it, exit status 1 when there is one (a test runs it so).
#   .ci/spdx.sh [--check] [REPO]
set -euo pipefail
check=false
if [ "${1:-}" = --check ]; then
  check=true
  shift
fi
repo=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$repo"
line="SPDX-License-Identifier: MIT"

# The files git keeps, or every file below the repository when it is not a git checkout (a
# source tarball), build trees left out. Fixtures and fuzzing seeds are data, not sources.
files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files
  else
    find . -path './build*' -prune -o -path ./.git -prune -o -type f -print | sed 's|^\./||'
  fi | grep -Ev '^(tests/fixtures|fuzz/corpus)/'
}

# The comment marker of a source file, or nothing for a file that is not one.
marker() {
  case $1 in
    *.cpp | *.cc | *.h | *.hpp | *.h.in) echo "//" ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake) echo "#" ;;
    *.sh) echo "#" ;;
    *) if head -c 2 "$1" 2>/dev/null | grep -q '^#!'; then echo "#"; fi ;;
  esac
}

missing=0
while IFS= read -r file; do
  [ -f "$file" ] || continue
  mark=$(marker "$file")
  [ -n "$mark" ] || continue
  # The line's place: the first line, or the second after a #! line.
  at=1
  head -c 2 "$file" | grep -q '^#!' && at=2
  [ "$(sed -n "${at}p" "$file")" = "$mark $line" ] && continue
  if $check; then
    echo "no '$mark $line' at line $at: $file"
    missing=1
  elif [ "$at" = 2 ]; then
    sed -i "1a $mark $line" "$file"
  else
    sed -i "1i $mark $line" "$file"
  fi
done < <(files)
exit $missing
