#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The systemd units pass `systemd-analyze verify` with the programs installed where their
# ExecStart lines look for them (here a temporary prefix instead of /usr).
# Arguments: cmake and the build directory. Exit status 77 (skipped) without a working
# systemd-analyze.
set -euo pipefail
cmake=$1
build=$2
command -v systemd-analyze >/dev/null || { echo "skipped: systemd-analyze is not installed"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "systemd: $*" >&2; exit 1; }

# Some containers cannot run the verifier at all: then a unit known to be sound fails too.
printf '[Service]\nType=oneshot\nExecStart=/bin/true\n' >"$tmp/sound.service"
systemd-analyze verify --man=no "$tmp/sound.service" >/dev/null 2>&1 ||
  { echo "skipped: systemd-analyze verify does not work here"; exit 77; }

prefix=$tmp/prefix
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
units=$tmp/units
mkdir "$units"
cp "$prefix"/share/doc/vorandia-companions/examples/systemd/vdnight@.{service,timer} "$units/"
# The night is one command: no glue of steps that a failure after the month would mislead.
grep -qx 'ExecStart=/usr/bin/vdtool night %f --history' "$units/vdnight@.service" ||
  fail "ExecStart is not the night"
[ "$(grep -c '^ExecStart' "$units/vdnight@.service")" = 1 ] || fail "more than one step"
[ -x "$prefix/bin/vdtool" ] || fail "vdtool is not installed where ExecStart looks"
sed -i "s|=/usr/bin/|=$prefix/bin/|" "$units/vdnight@.service"
out=$(systemd-analyze verify --man=no "$units/vdnight@.service" "$units/vdnight@.timer" 2>&1) ||
  fail "verify failed: $out"
[ -z "$out" ] || fail "verify warns: $out"

# The instance is the game directory escaped as a path (bbs-doors-vorandia); %f turns it back
# into /bbs/doors/vorandia, where %I would lose the leading slash.
grep -qx 'WorkingDirectory=%f' "$units/vdnight@.service" || fail "no WorkingDirectory=%f"
grep -qx 'Persistent=true' "$units/vdnight@.timer" || fail "timer not persistent"

# The hardening an admin expects stays in place.
for line in ProtectSystem=strict ProtectHome=read-only 'ReadWritePaths=%f' PrivateTmp=yes \
    PrivateDevices=yes NoNewPrivileges=yes SystemCallFilter=@system-service UMask=0002; do
  grep -qx "$line" "$units/vdnight@.service" || fail "no $line"
done

# The publishing variant, switched on as its comment says (its ExecStart= instead of the
# first, and the web directory writable), verifies too.
sed -e '/^ExecStart=/d' -e 's|^#ExecStart=|ExecStart=|' \
  -e 's|^ReadWritePaths=%f$|&\nReadWritePaths=/var/www/vorandia|' \
  "$units/vdnight@.service" >"$units/vdnight@publish.service"
grep -qx "ExecStart=$prefix/bin/vdtool night %f --history --publish /var/www/vorandia/vorandia.html" \
  "$units/vdnight@publish.service" || fail "no publishing variant to switch on"
out=$(systemd-analyze verify --man=no "$units/vdnight@publish.service" 2>&1) ||
  fail "verify with the publishing step failed: $out"
[ -z "$out" ] || fail "verify with the publishing step warns: $out"
