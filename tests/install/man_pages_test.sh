#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Each manual page renders without a warning and within 80 columns, has the sections a sysop
# looks for, and names exactly the options that the program's --help names.
# Arguments: the source and build directories, then the emulator's words when the programs
# are cross-built. Exit status 77 (skipped) without groff.
set -euo pipefail
repo=$1
build=$2
shift 2
launcher=("$@")
command -v groff >/dev/null || { echo "skipped: groff is not installed"; exit 77; }
failed=0
fail() { echo "$page: $*" >&2; failed=1; }
# The long options a text names, one a line, each once.
options() { grep -oE -- '--[a-z][a-z-]*' | sort -u; }

for page in vdnight vdconv vdtool; do
  file=$repo/man/$page.6
  warnings=$(groff -man -ww -z "$file" 2>&1) || fail "groff failed"
  [ -z "$warnings" ] || fail "groff warns: $warnings"
  # The page as a reader sees it, without overstriking, on lines long enough and unhyphenated
  # so that no option is broken.
  text=$(groff -man -Tutf8 -rLL=200n -rHY=0 -P-cbou "$file" 2>/dev/null)
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES \
      "DIFFERENCES FROM THE DOS PROGRAMS?" "SEE ALSO"; do
    grep -qxE "$section" <<<"$text" || fail "no section $section"
  done
  if command -v man >/dev/null; then
    shown=$(MANWIDTH=80 man -l "$file" 2>/dev/null)
    grep -q "^NAME" <<<"$shown" || fail "man -l does not render it"
    # On an 80-column terminal every line fits, the examples' too (counted in characters).
    LC_ALL=C.UTF-8
    while IFS= read -r line; do
      ((${#line} <= 80)) || fail "${#line} columns at 80: $line"
    done <<<"$shown"
    unset LC_ALL
  fi
  # SYNOPSIS and OPTIONS: from their heading to the next one.
  synopsis=$(awk '/^[A-Z]/ { show = ($0 == "SYNOPSIS" || $0 == "OPTIONS") } show' <<<"$text" |
    sed 's/\xe2\x80\x90/-/g')
  help=$("${launcher[@]}" "$build/$page" --help) || fail "--help failed"
  diff <(options <<<"$help") <(options <<<"$synopsis") >/dev/null ||
    fail "options differ between --help (<) and the page's SYNOPSIS and OPTIONS (>):
$(diff <(options <<<"$help") <(options <<<"$synopsis"))"
  # Every command the help shows (vdtool's new, show, ...) has its line in the SYNOPSIS.
  for command in $(sed -nE "s/^ *$page ([a-z]+)( .*)?$/\1/p" <<<"$help" | sort -u); do
    grep -qE "^ *$page +$command( |$)" <<<"$synopsis" || fail "no SYNOPSIS line for $command"
  done
done
exit $failed
