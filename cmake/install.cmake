# Installing like any Unix program: `cmake --install build [--prefix P]` puts the programs in
# bin, the manual pages in man6 (they are games) and the README and the board recipes in the
# documentation directory; `cpack -G DEB` in the build directory makes the Debian package.
include(GNUInstallDirs)

install(TARGETS vdnight vdconv vdtool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES man/vdnight.6 man/vdconv.6 man/vdtool.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY contrib/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGE_DESCRIPTION
    "Native programs that share a game directory with the Vorandia space-conquest BBS door:
vdnight resolves one game month (battles, production, news, scores and the standings
bulletins) all or nothing, vdconv turns a WWIV CHAIN.TXT into a DOOR.SYS, and vdtool starts,
shows and checks a galaxy. Recipes for systemd, cron and several boards are in the
documentation directory.")
set(CPACK_PACKAGE_CONTACT "Vorandia companions <vorandia@localhost>"
    CACHE STRING "The package's maintainer, name and address")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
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
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
elseif(VD_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cron | systemd")
include(CPack)
