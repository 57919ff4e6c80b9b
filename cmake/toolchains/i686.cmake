# SPDX-License-Identifier: MIT
# 32-bit x86: Debian's cross compiler. (CMakeLists.txt adds SSE math for this processor.)
set(VD_TRIPLE i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VD_LOADER ld-linux.so.2)
set(VD_MULTIARCH i386-linux-gnu)

# An x86-64 kernel with 32-bit support runs the code itself (the loader is an i386 program, so
# running it tells); otherwise qemu-user.
execute_process(COMMAND /usr/${VD_TRIPLE}/lib/${VD_LOADER} --version
                RESULT_VARIABLE vd_native_i386 OUTPUT_QUIET ERROR_QUIET)
if(vd_native_i386 EQUAL 0)
  set(VD_RUNNER "")
else()
  set(VD_RUNNER /usr/bin/qemu-i386)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
