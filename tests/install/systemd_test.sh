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
grep -q '^ExecStart=/usr/bin/vdnight ' "$units/vdnight@.service" || fail "ExecStart moved"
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

# The optional publishing step, switched on as its comment says, verifies too.
sed -e 's|^#ExecStartPost=|ExecStartPost=|' -e 's|^ReadWritePaths=%f$|&\nReadWritePaths=/var/www/html|' \
  "$units/vdnight@.service" >"$units/vdnight@publish.service"
grep -q '^ExecStartPost=/bin/sh -c .*vorandia.html.new && mv ' "$units/vdnight@publish.service" ||
  fail "no publishing step to switch on"
out=$(systemd-analyze verify --man=no "$units/vdnight@publish.service" 2>&1) ||
  fail "verify with the publishing step failed: $out"
[ -z "$out" ] || fail "verify with the publishing step warns: $out"
