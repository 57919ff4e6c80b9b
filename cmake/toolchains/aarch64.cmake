# SPDX-License-Identifier: MIT
# 64-bit ARM (Raspberry Pi OS 64-bit, ARM servers): Debian's cross compiler, run under qemu-user.
set(VD_TRIPLE aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VD_LOADER ld-linux-aarch64.so.1)
set(VD_MULTIARCH aarch64-linux-gnu)
set(VD_RUNNER /usr/bin/qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
