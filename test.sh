#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Configures, builds and runs every test: natively, cross-built for aarch64 and armhf (under
# qemu-user), for i686, natively with clang and libc++, natively under the address and
# undefined-behaviour sanitizers with a short fuzzing run, and the turn and integration tests
# and a busy month under the thread sanitizer (.ci/test_target.sh, one target each). Arguments
# pick targets instead: `./test.sh native` is the quick run on this host.
set -euo pipefail
cd "$(dirname "$0")"
targets=("$@")
((${#targets[@]})) || targets=(native aarch64 armhf i686 clang-libcxx sanitize tsan)
./setup.sh "${targets[@]}"
# Every target runs, so that one run shows all that fail.
failed=()
for target in "${targets[@]}"; do
  start=$SECONDS
  .ci/test_target.sh "$target" || failed+=("$target")
  echo "=== $target: $((SECONDS - start)) s"
done
((${#failed[@]} == 0)) || { echo "Tests failed for: ${failed[*]}" >&2; exit 1; }
