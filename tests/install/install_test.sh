#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs into a temporary prefix as a sysop would, checks every file that lands there, then
# starts a galaxy and runs a month with the installed programs.
# Arguments: cmake, the source and build directories, then the emulator's words when the
# programs are cross-built.
set -euo pipefail
cmake=$1
repo=$2
build=$3
shift 3
launcher=("$@")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "install: $*" >&2; exit 1; }

prefix=$tmp/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" || {
  cat "$tmp/install.log"; fail "cmake --install failed"; }

doc=share/doc/vorandia-companions
expected=(bin/vdconv bin/vdnight bin/vdtool "$doc/README.md" "$doc/changelog.gz" "$doc/copyright"
  "$doc/docs/standings.png" "$doc/docs/bulletin.png" "$doc/docs/history.png"
  share/man/man6/vdconv.6.gz share/man/man6/vdnight.6.gz share/man/man6/vdtool.6.gz)
while IFS= read -r -d '' recipe; do
  expected+=("$doc/examples/${recipe#"$repo/contrib/"}")
done < <(find "$repo/contrib" -type f -print0)
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) ||
  fail "installed files differ from the expected list (< expected, > installed)"
for program in vdnight vdconv vdtool; do
  [ -x "$prefix/bin/$program" ] || fail "$program is not executable"
done
for page in vdnight vdconv vdtool; do
  gzip -dc "$prefix/share/man/man6/$page.6.gz" | cmp "$repo/man/$page.6" - || fail "$page.6 differs"
done
gzip -dc "$prefix/$doc/changelog.gz" | grep -q "^vorandia-companions (" || fail "no changelog entry"
# The installed README is the repository's but for its links to the recipes and the licence,
# and every link of it and of the recipes leads to an installed file.
diff <(sed 's/](contrib/](examples/g; s/](LICENSE)/](copyright)/g' "$repo/README.md") \
  "$prefix/$doc/README.md" >/dev/null ||
  fail "the installed README differs in more than its links to the recipes and the licence"
while IFS= read -r -d '' page; do
  for link in $(grep -oE '\]\([^)#]+|src="[^"]+' "$page" | sed -E 's/^(\]\(|src=")//'); do
    case $link in http:* | https:* | mailto:*) continue ;; esac
    [ -e "$(dirname "$page")/$link" ] || fail "${page#"$prefix/"} links to $link, not installed"
  done
done < <(find "$prefix/$doc" -name '*.md' -print0)

# The installed programs, as the README and vdtool's own advice use them.
cd "$tmp"
made=$("${launcher[@]}" "$prefix/bin/vdtool" new game --seed 5) || fail "vdtool new failed"
[ "$made" = "New galaxy in game: 60 systems, 10 empire slots, 5 players, seed 5
Run a month with: cd game && vdnight vorandia.cfg" ] || fail "vdtool new said: $made"
cd game
"${launcher[@]}" "$prefix/bin/vdtool" check . >/dev/null || fail "vdtool check stops the new game"
night=$("${launcher[@]}" "$prefix/bin/vdnight" vorandia.cfg) || fail "vdnight failed: $night"
grep -qx 'Done!' <<<"$night" || fail "vdnight did not finish: $night"
[ -f vdbull.txt ] && [ -f vdbull.ans ] || fail "no standings bulletins"
[ "$(od -An -tx1 -N6 Date.Vda | tr -d ' \n')" = "0100b90b0100" ] ||
  fail "Date.Vda is not January 3001, month 1"
version=$("${launcher[@]}" "$prefix/bin/vdnight" --version)
[ "$version" = "$("${launcher[@]}" "$prefix/bin/vdtool" --version | sed 's/^vdtool/vdnight/')" ] ||
  fail "vdnight --version said: $version"
