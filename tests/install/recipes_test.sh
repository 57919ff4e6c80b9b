#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The recipes as a sysop pastes them: every crontab line of the README, contrib/cron.md and
# the manual pages is one line, one command and no shell glue, and the line of cron.md runs as
# written on a new game; each recipe says what to do after exit status 3; the Synchronet
# install-xtrn.ini holds only what exec/install-xtrn.js reads, with values it accepts.
# Arguments: the source and build directories, then the emulator's words when the programs
# are cross-built.
set -euo pipefail
repo=$1
build=$(cd "$2" && pwd)
shift 2
launcher=("$@")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "recipes: $*" >&2; failed=1; }

# The crontab lines: those of the cron blocks of the Markdown files, and the man page's example.
crontab_lines() {
  for file in "$repo/README.md" "$repo/contrib/cron.md"; do
    awk -v f="${file#"$repo"/}" '/^```cron/ { on = 1; next } /^```/ { on = 0 } on && !/^#/ && NF { print f ": " $0 }' "$file"
  done
  if command -v groff >/dev/null; then
    groff -man -Tutf8 -rLL=200n -P-cbou "$repo/man/vdnight.6" 2>/dev/null |
      sed 's/\xe2\x80\x90/-/g' | grep -E '^ +[0-9*]+ [0-9*]+ ' | sed 's/^ */man\/vdnight.6: /'
  fi
}
lines=$(crontab_lines)
[ -n "$lines" ] || fail "no crontab line found"
while IFS= read -r line; do
  entry=${line#*: }
  # Five time fields, then the command.
  read -r m h dom mon dow command <<<"$entry"
  for field in "$m" "$h" "$dom" "$mon" "$dow"; do
    [[ $field =~ ^[0-9*/,-]+$ ]] || fail "not five time fields: $line"
  done
  command=${command#umask 002; }
  [[ $command == "vdtool night "* ]] || fail "not the night: $line"
  [[ $command != *"&&"* && $command != *"||"* && $command != *">"* && $command != *";"* ]] ||
    fail "shell glue: $line"
done <<<"$lines"

# The line of cron.md, run by sh as cron runs it, on a new game in place of the sysop's paths.
mkdir -p "$tmp/bin" "$tmp/www"
for program in vdtool vdnight; do
  printf '#!/bin/sh\nexec %s "%s" "$@"\n' "${launcher[*]:-}" "$build/$program" >"$tmp/bin/$program"
  chmod +x "$tmp/bin/$program"
done
"$tmp/bin/vdtool" new "$tmp/game" --seed 12 >/dev/null
cron=$(grep -m1 -E '^[0-9*]+ [0-9*]+ .*vdtool night' "$repo/contrib/cron.md")
command=$(cut -d' ' -f6- <<<"$cron" | sed -e "s|/bbs/doors/vorandia|$tmp/game|g" -e "s|/var/www/vorandia|$tmp/www|g")
run() { (cd "$tmp" && PATH="$tmp/bin:/usr/bin:/bin" sh -c "$command" >"$tmp/out" 2>"$tmp/err") && echo 0 || echo $?; }
status=$(run)
[ "$status" = 0 ] || fail "the cron line failed ($status): $(cat "$tmp/err")"
[ ! -s "$tmp/out" ] || fail "the cron line wrote on standard output"
(($(wc -l <"$tmp/err") <= 12)) || fail "more than a dozen lines: $(cat "$tmp/err")"
[ -s "$tmp/www/vorandia.html" ] || fail "no page published"
[ -s "$tmp/game/night.log" ] || fail "no log"
# Run again the same day, as a sysop who misread a mail might: refused, the game unchanged.
before=$(cat "$tmp/game/Date.Vda" | od -An -tx1)
status=$(run)
[ "$status" = 1 ] || fail "a second night the same day was not refused ($status)"
[ "$before" = "$(od -An -tx1 <"$tmp/game/Date.Vda")" ] || fail "the second night changed the game"
grep -q "resolved today already" "$tmp/err" || fail "the refusal does not say why: $(cat "$tmp/err")"

# Every recipe tells what to do when the month stands and a later step failed.
for recipe in cron systemd synchronet enigma mystic; do
  grep -q -- '--after' "$repo/contrib/$recipe.md" || fail "contrib/$recipe.md: no --after"
done
grep -q -- '--after' "$repo/contrib/systemd/vdnight@.service" || fail "the unit: no --after"

# install-xtrn.ini: the keys exec/install-xtrn.js reads (root, and an [event:CODE] section),
# and values it and Synchronet accept. settings is evaluated with exec/load/sbbsdefs.js loaded:
# only its names, and only those a timed event uses (XTRN_NATIVE, bit 14; XTRN_SH, bit 18).
ini=$repo/contrib/synchronet/install-xtrn.ini
awk '
  function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t\r]+$/, "", s); return s }
  function bad(m) { print "install-xtrn.ini: " m; errors++ }
  BEGIN {
    split("name desc by cats subs inst", r, " "); for (i in r) root[r[i]] = 1
    split("cmd days time node_num settings startup_dir freq mdays months xtrn note fail prompt required last done", e, " ")
    for (i in e) event[e[i]] = 1
    flags["XTRN_NATIVE"] = 1; flags["XTRN_SH"] = 1
  }
  /^[ \t]*(;|$)/ { next }
  /^\[/ {
    section = $0; sub(/^\[/, "", section); sub(/\].*$/, "", section)
    if (section !~ /^event:/) bad("a section install-xtrn does not install here: " section)
    code = substr(section, 7)
    if (code !~ /^[A-Z0-9_]+$/ || length(code) > 8) bad("internal code not 1-8 capitals and digits: " code)
    events++
    next
  }
  {
    eq = index($0, "="); if (!eq) { bad("no key = value: " $0); next }
    key = tolower(trim(substr($0, 1, eq - 1))); value = trim(substr($0, eq + 1))
    if (section == "") { if (!(key in root)) bad("root key install-xtrn does not read: " key); next }
    if (!(key in event)) bad("event key install-xtrn does not read: " key)
    seen[key] = value
    if (key == "cmd" && length(value) > 63) bad("cmd longer than 63 characters")
    if (key == "time" && !(value ~ /^[0-9]+$/ && value + 0 < 1440)) bad("time not minutes after midnight: " value)
    if (key == "days" && !(value ~ /^[0-9]+$/ && value + 0 <= 127)) bad("days not a week bit field: " value)
    if (key == "node_num" && value !~ /^[0-9]+$/) bad("node_num not a number: " value)
    if (key == "xtrn" && (value !~ /^[A-Z0-9_]+$/ || length(value) > 8)) bad("xtrn not an internal code: " value)
    if (key == "settings") {
      n = split(value, names, /[ \t]*\|[ \t]*/)
      for (i = 1; i <= n; i++) if (!(names[i] in flags)) bad("settings name not a timed event flag of sbbsdefs.js: " names[i])
    }
  }
  END {
    if (events != 1) bad("not one [event:CODE] section")
    if (!("cmd" in seen)) bad("no cmd")
    if (seen["cmd"] !~ /^vdtool night /) bad("the event is not the night: " seen["cmd"])
    if (seen["settings"] !~ /XTRN_NATIVE/) bad("not a native program")
    if (!("xtrn" in seen)) bad("not exclusive with the door (xtrn)")
    exit errors > 0
  }' "$ini" >&2 || fail "install-xtrn.ini does not fit install-xtrn.js"
exit $failed
