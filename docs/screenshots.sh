#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the README's pictures with headless Chromium: the standings page vdtool writes, and the
# ANSI bulletin vdnight writes, drawn as a PC screen shows it, after three months of the demo
# galaxy; and the page with its history (a year of the same galaxy, after a small game won
# before it). Usage: docs/screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(cd "${1:-build}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vorandia-shots.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$bin/vdtool" new "$work/game" --seed 3001 >/dev/null
for seed in 1 2 3; do (cd "$work/game" && "$bin/vdnight" --seed "$seed" vorandia.cfg >/dev/null); done
"$bin/vdtool" standings "$work/game" --html >"$work/standings.html"

# The bulletin's few colour sequences as spans, its code page 437 bytes as UTF-8.
{
  printf '<!DOCTYPE html><html><head><meta charset="utf-8"><style>'
  printf 'body{background:#000;margin:0;padding:12px}pre{margin:0;color:#aaa;'
  printf 'font:16px/1.15 "DejaVu Sans Mono",monospace}.w{color:#fff}.k{color:#555}.n{color:#aaa}'
  printf '.y{color:#ff5}.b{color:#55f}.r{color:#f55}.c{color:#5ff}.m{color:#f5f}</style></head>'
  printf '<body><pre><span>'
  iconv -f CP437 -t UTF-8 "$work/game/vdbull.ans" | tr -d '\r' |
    sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' \
      -e 's/\x1b\[0;1;30m/<\/span><span class="k">/g' -e 's/\x1b\[0;1;33m/<\/span><span class="y">/g' \
      -e 's/\x1b\[0;1m/<\/span><span class="w">/g' -e 's/\x1b\[0m/<\/span><span class="n">/g' \
      -e 's/\x1b\[1;34m/<\/span><span class="b">/g' -e 's/\x1b\[1;31m/<\/span><span class="r">/g' \
      -e 's/\x1b\[1;33m/<\/span><span class="y">/g' -e 's/\x1b\[36m/<\/span><span class="c">/g' \
      -e 's/\x1b\[35m/<\/span><span class="m">/g' -e 's/\x1b\[33m/<\/span><span class="y">/g'
  printf '</span></pre></body></html>\n'
} >"$work/bulletin.html"

shoot() {
  local sandbox=()
  [ "$(id -u)" != 0 ] || sandbox=(--no-sandbox)
  chromium --headless --disable-gpu --no-first-run --hide-scrollbars "${sandbox[@]}" \
    --user-data-dir="$work/profile" --window-size="$3" --screenshot="$2" "file://$1" \
    >/dev/null 2>&1
}
# The history: a one-system game won in its first month, then a year of the demo galaxy.
"$bin/vdtool" new "$work/won" --systems 1 --empires 2 --players 1 --seed 7 >/dev/null
(cd "$work/won" && "$bin/vdnight" --seed 1 vorandia.cfg >/dev/null)
"$bin/vdtool" history record "$work/won" --db "$work/history.sqlite" >/dev/null
"$bin/vdtool" new "$work/year" --seed 3001 >/dev/null
for seed in $(seq 1 12); do
  (cd "$work/year" && "$bin/vdnight" --seed "$seed" vorandia.cfg >/dev/null)
  "$bin/vdtool" history record "$work/year" --db "$work/history.sqlite" >/dev/null
done
"$bin/vdtool" standings "$work/year" --html --history --db "$work/history.sqlite" \
  >"$work/history.html"

shoot "$work/standings.html" docs/standings.png 660,270
shoot "$work/bulletin.html" docs/bulletin.png 760,335
shoot "$work/history.html" docs/history.png 800,900
echo "docs/standings.png, docs/bulletin.png and docs/history.png written"
