# SPDX-License-Identifier: MIT
# 64-bit big-endian (IBM Z): Debian's cross compiler, run under qemu-user.
set(VD_TRIPLE s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(VD_LOADER ld64.so.1)
set(VD_MULTIARCH s390x-linux-gnu)
set(VD_RUNNER /usr/bin/qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
