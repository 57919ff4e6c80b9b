# SPDX-License-Identifier: MIT
# 32-bit ARM with hardware floating point (Raspberry Pi OS 32-bit): Debian's cross compiler, run
# under qemu-user.
set(VD_TRIPLE arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(VD_LOADER ld-linux-armhf.so.3)
set(VD_MULTIARCH arm-linux-gnueabihf)
set(VD_RUNNER /usr/bin/qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
