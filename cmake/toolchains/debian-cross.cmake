# SPDX-License-Identifier: MIT
# Shared part of the Debian cross toolchains. The including file sets VD_TRIPLE (the GNU triple,
# also the name of the target's root under /usr), CMAKE_SYSTEM_PROCESSOR, VD_LOADER (the
# target's dynamic loader), VD_MULTIARCH (Debian's multiarch directory of the architecture) and
# VD_RUNNER (the emulator, or nothing where the host runs the target's code itself).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${VD_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VD_TRIPLE}-g++)

# Libraries, headers and packages (GoogleTest) come from the target's root only, never the
# host's. Boost and nlohmann/json (the tests' JSON reader) are header-only and the same for
# every target: the host's copies are offered as a root of their own holding nothing else (not
# /usr/include, whose C headers are the host's).
set(vd_boost_root ${CMAKE_BINARY_DIR}/host-boost)
foreach(vd_headers boost nlohmann)
  if(NOT EXISTS ${vd_boost_root}/include/${vd_headers} AND EXISTS /usr/include/${vd_headers})
    file(MAKE_DIRECTORY ${vd_boost_root}/include)
    file(CREATE_LINK /usr/include/${vd_headers} ${vd_boost_root}/include/${vd_headers} SYMBOLIC)
  endif()
endforeach()
# SQLite is Debian's multiarch package of the target's architecture (libsqlite3-dev:ARCH, in
# /usr/lib/VD_MULTIARCH): its header and libraries, likewise as a root of their own.
set(vd_sqlite_root ${CMAKE_BINARY_DIR}/target-sqlite)
if(NOT EXISTS ${vd_sqlite_root}/include/sqlite3.h)
  file(MAKE_DIRECTORY ${vd_sqlite_root}/include ${vd_sqlite_root}/lib)
  file(CREATE_LINK /usr/include/sqlite3.h ${vd_sqlite_root}/include/sqlite3.h SYMBOLIC)
  file(CREATE_LINK /usr/lib/${VD_MULTIARCH}/libsqlite3.so ${vd_sqlite_root}/lib/libsqlite3.so
       SYMBOLIC)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${VD_TRIPLE} ${vd_boost_root} ${vd_sqlite_root})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs start through the target's loader with its library path. qemu -L would also remap
# every absolute path the program opens onto the target's root, which the path tests see.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${VD_RUNNER} /usr/${VD_TRIPLE}/lib/${VD_LOADER} --library-path
    /usr/${VD_TRIPLE}/lib:/usr/lib/${VD_MULTIARCH})
