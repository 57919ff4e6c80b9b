# SPDX-License-Identifier: MIT
# Installing like any Unix program: `cmake --install build [--prefix P]` puts the programs in
# bin, the manual pages (gzip -9n) in man6, and the README, the licence, the changelog, the
# pictures and the board recipes (as examples/) in the documentation directory; `cpack -G DEB`
# in the build directory makes the Debian package of the same files, its programs stripped.
include(GNUInstallDirs)

# The package's maintainer: the Maintainer field and the changelog's signature.
set(VD_PACKAGE_MAINTAINER "The Vorandia companions authors <maintainers@vorandia-companions.org>"
    CACHE STRING "The Debian package's maintainer, name and address")

# The files that are made for installing: compressed as Debian wants them (no name or time in
# the gzip header, so the same sources give the same bytes), the README's links pointing
# where the recipes are installed.
find_program(VD_GZIP gzip REQUIRED)
set(vd_doc_build ${CMAKE_BINARY_DIR}/install-files)
configure_file(packaging/changelog.in ${vd_doc_build}/changelog @ONLY)
set(vd_installed_files)
foreach(page vdnight vdconv vdtool)
  add_custom_command(
    OUTPUT ${vd_doc_build}/${page}.6.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/man/${page}.6 ${vd_doc_build}/${page}.6
    COMMAND ${VD_GZIP} -9nf ${vd_doc_build}/${page}.6
    DEPENDS ${CMAKE_SOURCE_DIR}/man/${page}.6 VERBATIM)
  list(APPEND vd_installed_files ${vd_doc_build}/${page}.6.gz)
endforeach()
add_custom_command(
  OUTPUT ${vd_doc_build}/changelog.gz
  COMMAND ${VD_GZIP} -9nc ${vd_doc_build}/changelog > ${vd_doc_build}/changelog.gz
  DEPENDS ${vd_doc_build}/changelog)
add_custom_command(
  OUTPUT ${vd_doc_build}/README.md
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/README.md -DOUT=${vd_doc_build}/README.md
          -P ${CMAKE_SOURCE_DIR}/packaging/installed_readme.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/installed_readme.cmake
  VERBATIM)
list(APPEND vd_installed_files ${vd_doc_build}/changelog.gz ${vd_doc_build}/README.md)
add_custom_target(vd_install_files ALL DEPENDS ${vd_installed_files})

install(TARGETS vdnight vdconv vdtool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${vd_doc_build}/vdnight.6.gz ${vd_doc_build}/vdconv.6.gz ${vd_doc_build}/vdtool.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${vd_doc_build}/README.md ${vd_doc_build}/changelog.gz packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/standings.png docs/bulletin.png docs/history.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(DIRECTORY contrib/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
# Lines of at most 80 columns, as the package tools show them.
set(CPACK_PACKAGE_DESCRIPTION
    "Native programs that share a game directory with the Vorandia space-conquest
BBS door: vdnight resolves one game month (battles, production, news, scores
and the standings bulletins) all or nothing, vdconv turns a WWIV CHAIN.TXT
into a DOOR.SYS, and vdtool starts, shows, checks and rehearses a galaxy and
publishes its standings. Recipes for systemd, cron and several boards are in
the documentation directory.")
set(CPACK_PACKAGE_CONTACT ${VD_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VD_PACKAGE_MAINTAINER})
# Programs in /usr/bin that cron and systemd start by their full path: not the games section,
# which is for programs in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The libraries the programs link (the C and C++ run-time) come from dpkg-shlibdeps (dpkg-dev)
# when it is there, with the versions these programs need; else named by hand. dpkg knows only
# this machine's libraries and architecture, so a cross build names its target's itself.
set(vd_deb_arch_aarch64 arm64)
set(vd_deb_arch_armv7l armhf)
set(vd_deb_arch_i686 i386)
set(vd_deb_arch_s390x s390x)
find_program(VD_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(CMAKE_CROSSCOMPILING)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${vd_deb_arch_${CMAKE_SYSTEM_PROCESSOR}})
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libsqlite3-0")
elseif(VD_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libsqlite3-0")
endif()
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cron | systemd")
include(CPack)
