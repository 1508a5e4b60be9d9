# The Debian package, lumivex_<version>_amd64.deb: `cpack -G DEB` in the
# native build folder. Its dependencies are computed from the binaries by
# dpkg-shlibdeps (Debian package dpkg-dev).

# Debian wants a copyright file and a compressed changelog with every package.
configure_file(${PROJECT_SOURCE_DIR}/platform/app/debian/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${PROJECT_BINARY_DIR}/debian/changelog > ${PROJECT_BINARY_DIR}/debian/changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog VERBATIM)
add_custom_target(lumivex_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/platform/app/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.gz
        DESTINATION share/doc/lumivex)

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
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xscreensaver)
# Only what the program installs; never the test libraries of the build.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/")
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/package)
include(CPack)
