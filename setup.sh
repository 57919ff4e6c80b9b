#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what the build and the tests need when it is missing (Debian and Ubuntu: apt-get, as
# root or through sudo). Does nothing on a machine that has it all.
# Arguments: the targets of ./test.sh to prepare for (default: all that ./test.sh runs).
set -euo pipefail
targets=("$@")
((${#targets[@]})) || targets=(native aarch64 armhf i686 clang-libcxx sanitize tsan)

need=()
optional=()
foreign=()  # Debian architectures the cross targets take libraries of
# want PACKAGE THING: PACKAGE is needed unless THING is a command or an existing path.
want() { command -v "$2" >/dev/null 2>&1 || [ -e "$2" ] || need+=("$1"); }
want cmake cmake
want g++ g++
want make make
want libgtest-dev /usr/include/gtest/gtest.h
want libboost-dev /usr/include/boost/version.hpp
want nlohmann-json3-dev /usr/include/nlohmann/json.hpp  # the tests' JSON reader
want groff-base groff; want man-db man  # the manual pages' tests
want libsqlite3-dev /usr/include/sqlite3.h  # vdtool's history
# want_for ARCH DIR: SQLite for a cross target, Debian's multiarch package of its architecture.
want_for() {
  [ -e "/usr/lib/$2/libsqlite3.so" ] && return
  need+=("libsqlite3-dev:$1")
  dpkg --print-architecture | grep -qx "$1" || foreign+=("$1")
}
for target in "${targets[@]}"; do
  # Every other target builds GoogleTest from its sources.
  [ "$target" = native ] || want googletest /usr/src/googletest/CMakeLists.txt
  case $target in
    # The standings page's browser test renders it in headless Chromium; without it the test
    # is skipped, so it is installed quietly and may fail.
    native) command -v chromium >/dev/null 2>&1 || optional+=(chromium)
      # The page printed to PDF is read back with pdftotext; without it that test is skipped.
      command -v pdftotext >/dev/null 2>&1 || optional+=(poppler-utils)
      # The Debian package's test runs lintian on it.
      want lintian lintian
      # The CI workflow's test reads it with YAML::XS (lintian needs it too).
      perl -MYAML::XS -e 1 >/dev/null 2>&1 || need+=(libyaml-libyaml-perl) ;;
    aarch64) want g++-aarch64-linux-gnu aarch64-linux-gnu-g++; want qemu-user qemu-aarch64
      want_for arm64 aarch64-linux-gnu ;;
    armhf) want g++-arm-linux-gnueabihf arm-linux-gnueabihf-g++; want qemu-user qemu-arm
      want_for armhf arm-linux-gnueabihf ;;
    # qemu-user in case the kernel cannot run 32-bit x86 code itself.
    i686) want g++-i686-linux-gnu i686-linux-gnu-g++; want qemu-user qemu-i386
      want_for i386 i386-linux-gnu ;;
    s390x) want g++-s390x-linux-gnu s390x-linux-gnu-g++; want qemu-user qemu-s390x
      want_for s390x s390x-linux-gnu ;;
    # Linking a program with libc++ proves clang, its headers and its ABI library are there.
    clang-libcxx) echo 'int main() {}' | clang++ -stdlib=libc++ -x c++ - -o /dev/null \
      >/dev/null 2>&1 || need+=(clang libc++-dev libc++abi-dev) ;;
    # g++ brings its own sanitizer run-times; the fuzzer needs clang and its libFuzzer and
    # sanitizer run-times (libclang-rt-dev, only recommended by clang). Linking a fuzz target
    # proves they are there.
    sanitize) echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, long) { return 0; }' |
      clang++ -fsanitize=fuzzer,address -x c++ - -o /dev/null >/dev/null 2>&1 ||
      need+=(clang libclang-rt-dev) ;;
    # g++'s ThreadSanitizer run-time; linking a program with it proves it is there.
    tsan) echo 'int main() {}' | g++ -fsanitize=thread -x c++ - -o /dev/null >/dev/null 2>&1 ||
      need+=(libtsan2) ;;
  esac
done
((${#need[@]} + ${#optional[@]})) || exit 0
# Each package once.
((${#need[@]} == 0)) || mapfile -t need < <(printf '%s\n' "${need[@]}" | sort -u)

if ! command -v apt-get >/dev/null 2>&1; then
  ((${#need[@]})) || exit 0
  echo "Please install: ${need[*]} (C++20 compiler, CMake 3.20 or later, GoogleTest, Boost, SQLite 3)" >&2
  exit 1
fi
sudo=""
[ "$(id -u)" = 0 ] || sudo=sudo
# The cross targets' libraries come from the target's architecture, added to dpkg's list.
for arch in "${foreign[@]}"; do
  dpkg --print-foreign-architectures | grep -qx "$arch" || $sudo dpkg --add-architecture "$arch"
done
$sudo apt-get update
if ((${#need[@]})); then
  echo "Installing ${need[*]} ..."
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${need[@]}"
fi
if ((${#optional[@]})); then
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    "${optional[@]}" >/dev/null 2>&1 || echo "Not installed: ${optional[*]} (its tests are skipped)" >&2
fi
