# What every build of a release shares: the copyright year, the one date the
# build stamps on what it makes, and build folders kept out of the binaries,
# so that two builds of one commit give the same bytes.

set(LUMIVEX_COPYRIGHT_YEAR 2026)
set(LUMIVEX_COPYRIGHT "Copyright (C) ${LUMIVEX_COPYRIGHT_YEAR} Lumivex developers")
# The project has no site yet: a name under .invalid (RFC 2606) holds its
# place, and that name reversed is the application's id for AppStream and its
# desktop entry.
set(LUMIVEX_SITE "https://lumivex.invalid")
set(LUMIVEX_APP_ID "invalid.lumivex.lumivex")

# Whether the sources are the project's own git checkout: a tarball unpacked
# inside another repository must not take that repository's commits.
set(LUMIVEX_GIT_CHECKOUT OFF)
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel --absolute-git-dir
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE git_dirs OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                  RESULT_VARIABLE git_status)
  if(git_status EQUAL 0)
    string(REPLACE "\n" ";" git_dirs "${git_dirs}")
    list(GET git_dirs 0 git_top)
    list(GET git_dirs 1 git_dir)
    file(REAL_PATH "${git_top}" git_top)
    file(REAL_PATH "${PROJECT_SOURCE_DIR}" source_top)
    if(git_top STREQUAL source_top)
      set(LUMIVEX_GIT_CHECKOUT ON)
    endif()
  endif()
endif()

# The date: SOURCE_DATE_EPOCH when it is set, else the time of the commit
# checked out, else the commit time git archive wrote into a source tarball.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(LUMIVEX_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  set(LUMIVEX_SOURCE_DATE_EPOCH "")
  if(LUMIVEX_GIT_CHECKOUT)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE LUMIVEX_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    # A new commit or checkout configures again, for its own date.
    if(EXISTS ${git_dir}/logs/HEAD)
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${git_dir}/logs/HEAD)
    endif()
  endif()
  if(NOT LUMIVEX_SOURCE_DATE_EPOCH)
    file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/commit_time.txt LUMIVEX_SOURCE_DATE_EPOCH LIMIT_COUNT 1 REGEX "^[0-9]+$")
  endif()
  if(NOT LUMIVEX_SOURCE_DATE_EPOCH)
    file(TIMESTAMP ${PROJECT_SOURCE_DIR}/CMakeLists.txt LUMIVEX_SOURCE_DATE_EPOCH "%s" UTC)
    message(STATUS "No commit time found: the build's date is that of CMakeLists.txt")
  endif()
endif()
if(NOT LUMIVEX_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH must be a number of seconds, not \"${LUMIVEX_SOURCE_DATE_EPOCH}\"")
endif()
# string(TIMESTAMP) follows it from here on.
set(ENV{SOURCE_DATE_EPOCH} ${LUMIVEX_SOURCE_DATE_EPOCH})
string(TIMESTAMP LUMIVEX_SOURCE_DATE "%Y-%m-%d" UTC)
message(STATUS "Build date (SOURCE_DATE_EPOCH): ${LUMIVEX_SOURCE_DATE_EPOCH}, ${LUMIVEX_SOURCE_DATE}")

# Paths in debugging information, __FILE__ and assertions name the tree, not
# the folder it was built in. The build folder's map comes last so that it
# wins when it lies inside the source folder.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                    -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)

# ld and objcopy stamp a PE file with SOURCE_DATE_EPOCH when it is set, else
# with the time of day: they run with it set.
if(WIN32)
  set(LUMIVEX_WITH_SOURCE_DATE ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${LUMIVEX_SOURCE_DATE_EPOCH})
  set(CMAKE_C_LINKER_LAUNCHER ${LUMIVEX_WITH_SOURCE_DATE})
  set(CMAKE_CXX_LINKER_LAUNCHER ${LUMIVEX_WITH_SOURCE_DATE})
endif()

# lumivex-<version>.tar.gz, the source release of the commit checked out:
# `cmake --build <build folder> --target dist`. git archive dates every file
# from the commit and writes them in a fixed order, with modes and line
# endings that no one's git settings change; gzip -n adds no time.
if(LUMIVEX_GIT_CHECKOUT)
  set(release lumivex-${PROJECT_VERSION})
  set(LUMIVEX_TARBALL ${PROJECT_BINARY_DIR}/${release}.tar.gz)
  find_program(GZIP_PROGRAM gzip REQUIRED)
  add_custom_target(dist
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/dist
    COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} -c tar.umask=0022 -c core.autocrlf=false
            archive --format=tar --prefix=${release}/
            -o ${PROJECT_BINARY_DIR}/dist/${release}.tar HEAD
    COMMAND ${GZIP_PROGRAM} -9nf ${PROJECT_BINARY_DIR}/dist/${release}.tar
    COMMAND ${CMAKE_COMMAND} -E rename ${PROJECT_BINARY_DIR}/dist/${release}.tar.gz ${LUMIVEX_TARBALL}
    COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} diff --quiet HEAD --
            || ${CMAKE_COMMAND} -E echo "Changes not committed are not in ${release}.tar.gz."
    COMMENT "Making ${LUMIVEX_TARBALL} from the commit checked out"
    VERBATIM)
endif()
