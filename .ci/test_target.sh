#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the programs and the tests for one target and runs the whole suite there.
#   native        the host's g++ and GoogleTest, in $BUILD_DIR (default build)
#   aarch64 armhf Debian's cross compilers; tests and programs run under qemu-user
#   i686          32-bit x86; runs natively where the kernel can, else under qemu-user
#   s390x         big-endian, under qemu-user (not part of the default run)
#   clang-libcxx  native, clang with libc++
#   sanitize      native g++ with AddressSanitizer and UndefinedBehaviorSanitizer; then, when
#                 clang has libFuzzer, a few seconds of fuzzing from fuzz/corpus
#   tsan          native g++ with ThreadSanitizer: the turn and integration tests (the battles'
#                 worker threads, the programs run as a board runs them) and a busy month
# Every target but native builds in build-<target>, with a toolchain from cmake/toolchains/.
set -euo pipefail
target=${1:?usage: $0 native|aarch64|armhf|i686|s390x|clang-libcxx|sanitize|tsan}
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
# As many compiles and tests at once as the processors and the free memory allow.
jobs=$(cmake/jobs.sh)
# Warnings are errors here: the code must build clean on every target.
args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON)

if [ "$target" = native ]; then
  build=${BUILD_DIR:-build}
elif [ "$target" = sanitize ]; then
  build=build-sanitize
  # -O1: the instrumented code compiles in about half the time it takes at -O3.
  args+=(-DVD_SANITIZE=ON "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG")
elif [ "$target" = tsan ]; then
  build=build-tsan
  args+=(-DVD_TSAN=ON "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG")
else
  build=build-$target
  toolchain=$repo/cmake/toolchains/$target.cmake
  [ -f "$toolchain" ] || { echo "unknown target: $target" >&2; exit 2; }
  # The system GoogleTest is built for the host and libstdc++ only: build it from its sources
  # with the same toolchain, once, and keep it in the build directory.
  gtest=$repo/$build/googletest
  if [ ! -f "$gtest/lib/cmake/GTest/GTestConfig.cmake" ]; then
    cmake -S /usr/src/googletest -B "$build/googletest-build" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$gtest" \
      -DCMAKE_INSTALL_LIBDIR=lib >/dev/null
    cmake --build "$build/googletest-build" -j"$jobs" >/dev/null
    cmake --install "$build/googletest-build" >/dev/null
  fi
  args+=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DGTest_DIR="$gtest/lib/cmake/GTest")
fi

echo "=== $target: building in $build, $jobs jobs at once"
# Some tests run the programs as another user (as root: nobody), from copies in the temporary
# directory, so that the checkout may lie where only root may go. Where nobody cannot even
# enter that directory, they are skipped: say why once, here.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  tmp=${TMPDIR:-/tmp}
  if ! id nobody >/dev/null 2>&1; then
    echo "=== $target: no user nobody here: the tests that run a program as another user are skipped"
  elif ! setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups test -x "$tmp"; then
    echo "=== $target: nobody may not enter $tmp: the tests that run a program as another user" \
      "are skipped (set TMPDIR to a directory it may enter)"
  fi
fi
cmake -S . -B "$build" "${args[@]}" >/dev/null
if [ "$target" = tsan ]; then
  # Any race ends the program that meets it, with a report, and fails its test.
  export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
  # ThreadSanitizer's fixed memory layout can clash with a kernel that spreads mappings over
  # more address bits; without address randomisation it always fits. Where the host refuses
  # that (a container's system-call filter), run as is.
  norandom=()
  if setarch "$(uname -m)" -R true >/dev/null 2>&1; then norandom=(setarch "$(uname -m)" -R); fi
  cmake --build "$build" -j"$jobs" --target turn_tests integration_tests vdnight vdconv vdtool
  "${norandom[@]}" ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 600 \
    -L '^(turn|integration)$'
  # A busy month: 36,000 squadrons, every one arriving and fighting, over five windows of the
  # battles fought ahead, on as many worker threads as the host gives.
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  "$build/vdtool" new "$work/busy" --systems 1500 --empires 1200 --players 1200 --seed 26 \
    --fleets busy >/dev/null
  echo "=== $target: a busy month"
  (cd "$work/busy" && "${norandom[@]}" "$repo/$build/vdnight" --seed 26 vorandia.cfg >/dev/null)
  exit 0
fi
cmake --build "$build" -j"$jobs"
# A hung test (or one far too slow under emulation) fails instead of stalling the run.
ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 600

if [ "$target" = sanitize ]; then
  if echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, long) { return 0; }' |
    clang++ -fsanitize=fuzzer,address -x c++ - -o /dev/null >/dev/null 2>&1; then
    fuzz=build-fuzz
    echo "=== $target: fuzzing the readers in $fuzz"
    cmake -S . -B "$fuzz" -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
      -DCMAKE_CXX_COMPILER=clang++ -DVD_FUZZ=ON -DVD_BUILD_TESTS=OFF >/dev/null
    cmake --build "$fuzz" -j"$jobs" --target fuzz_readers
    # New inputs go to a scratch corpus; fuzz/corpus is only read. A month of big battles
    # takes seconds under the sanitizers, so only a real hang reaches the per-input limit.
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    "$fuzz/fuzz_readers" -seed=1 -max_total_time=${VD_FUZZ_SECONDS:-20} -timeout=60 \
      -rss_limit_mb=2048 -artifact_prefix="$work/" -print_final_stats=1 "$work" fuzz/corpus
  else
    echo "=== $target: clang with libFuzzer not found, no fuzzing"
  fi
fi
