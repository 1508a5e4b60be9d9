# The Debian package, lumivex_<version>-1_amd64.deb: `cpack -G DEB` in the
# native build folder. Its dependencies are computed from the binaries by
# dpkg-shlibdeps (Debian package dpkg-dev). The RPM package is made beside it
# (rpm_package.cmake).

# Each package carries its own documents: Debian's copyright file and change
# logs in the Debian package (component debian, only in it), the licence and
# the news as they are for everyone else (component docs).
set(LUMIVEX_PACKAGE_RELEASE 1)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/NEWS.md
        DESTINATION share/doc/lumivex COMPONENT docs)

# Debian's change log of the package, dated from SOURCE_DATE_EPOCH, goes in
# as changelog.Debian.gz; the project's news are the upstream changelog.gz.
string(TIMESTAMP LUMIVEX_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz ${PROJECT_BINARY_DIR}/debian/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${PROJECT_BINARY_DIR}/debian/changelog > ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${PROJECT_SOURCE_DIR}/NEWS.md > ${PROJECT_BINARY_DIR}/debian/changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog ${PROJECT_SOURCE_DIR}/NEWS.md VERBATIM)
add_custom_target(lumivex_changelog ALL
  DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz ${PROJECT_BINARY_DIR}/debian/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright
              ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz ${PROJECT_BINARY_DIR}/debian/changelog.gz
        DESTINATION share/doc/lumivex COMPONENT debian EXCLUDE_FROM_ALL)

# The test builds the tree first; cpack then only installs it.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumivex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Lumivex developers <lumivex@lumivex.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen saver of coloured dots that form figures")
set(CPACK_PACKAGE_DESCRIPTION "A cloud of coloured dots forms one of twenty figures, turns slowly with
depth shading inside a square picture that bounces around a black screen,
and every 17 to 30 seconds flows into another figure. It runs in a window,
full screen, as an XScreenSaver hack, or headless, rendering frames to PNG
or GIF files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${LUMIVEX_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A cross-build is packaged for its target, lumivex_<version>-1_arm64.deb
# and lumivex-<version>-1.aarch64.rpm, not for the machine that ran cpack;
# dpkg-shlibdeps then reads the target's multiarch libraries.
if(CMAKE_CROSSCOMPILING)
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(LUMIVEX_DEBIAN_ARCHITECTURE arm64)
  else()
    message(FATAL_ERROR "No Debian architecture known for ${CMAKE_SYSTEM_PROCESSOR}")
  endif()
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${LUMIVEX_DEBIAN_ARCHITECTURE})
  set(CPACK_RPM_PACKAGE_ARCHITECTURE ${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xscreensaver)
# The PAM service is the administrator's to change: a conffile. The control
# file keeps its own time in the package, so it is dated like the others.
file(WRITE ${PROJECT_BINARY_DIR}/debian/conffiles "/etc/pam.d/lumivex\n")
execute_process(COMMAND touch -d @${LUMIVEX_SOURCE_DATE_EPOCH} ${PROJECT_BINARY_DIR}/debian/conffiles
                COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/conffiles)
# Only what the program installs, never the test libraries of the build, and
# each package's own documents; SOURCE_DATE_EPOCH dates the archives.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/")
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack_options.cmake.in ${PROJECT_BINARY_DIR}/CPackOptions.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackOptions.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack_file_times.cmake)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/package)
include(${CMAKE_CURRENT_LIST_DIR}/rpm_package.cmake)
include(CPack)
