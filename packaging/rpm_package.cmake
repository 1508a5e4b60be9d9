# The RPM package for Fedora and openSUSE, lumivex-<version>-1.x86_64.rpm:
# `cpack -G RPM` in the native build folder (Debian packages rpm). rpmbuild
# takes its dependencies from the binaries, as sonames.

set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE ${LUMIVEX_PACKAGE_RELEASE})
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP "Amusements/Graphics")
set(CPACK_RPM_PACKAGE_VENDOR "Lumivex developers")
# XScreenSaver finds the program only in its own folder: no relocation.
set(CPACK_PACKAGE_RELOCATABLE OFF)
set(CPACK_RPM_PACKAGE_URL "${LUMIVEX_SITE}/")
set(CPACK_RPM_PACKAGE_SUMMARY "Screen saver of coloured dots that form figures")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_PACKAGE_AUTOREQ ON)
set(CPACK_RPM_USER_FILELIST "%license /usr/share/doc/lumivex/LICENSE" "%doc /usr/share/doc/lumivex/NEWS.md"
                            "%config(noreplace) /etc/pam.d/lumivex")

# The folders of the system belong to the system's packages, not to this one.
list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
  /etc /etc/pam.d /usr/libexec /usr/share/applications /usr/share/man /usr/share/man/man6 /usr/share/metainfo
  /usr/share/icons /usr/share/icons/hicolor /usr/share/icons/hicolor/256x256 /usr/share/icons/hicolor/256x256/apps)

string(TIMESTAMP LUMIVEX_RPM_CHANGELOG_DATE "%a %b %d %Y" UTC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/rpm/changelog.in ${PROJECT_BINARY_DIR}/rpm/changelog @ONLY)
set(CPACK_RPM_CHANGELOG_FILE ${PROJECT_BINARY_DIR}/rpm/changelog)

# The same bytes from every build of a commit: the build time from
# SOURCE_DATE_EPOCH, file times no later than it, and no build host. No
# /usr/lib/.build-id links, which would clash with other builds' packages.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${CPACK_PACKAGE_CONTACT}
%define _build_id_links none
%define _buildhost lumivex.invalid
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
# CMake 3.25 takes rpm 4.18 for one without weak dependencies and drops
# CPACK_RPM_PACKAGE_SUGGESTS; these lines go into the RPM build file's preamble.
Suggests: xscreensaver")
