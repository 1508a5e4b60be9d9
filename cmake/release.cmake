# What every build of a release shares: the copyright year, the one date the
# build stamps on what it makes, and build folders kept out of the binaries,
# so that two builds of one commit give the same bytes.

set(LUMIVEX_COPYRIGHT_YEAR 2026)
set(LUMIVEX_COPYRIGHT "Copyright (C) ${LUMIVEX_COPYRIGHT_YEAR} Lumivex developers")

# The date: SOURCE_DATE_EPOCH when it is set, else the time of the commit
# checked out, else the commit time git archive wrote into a source tarball.
set(commit_time_file ${PROJECT_SOURCE_DIR}/cmake/commit_time.txt)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(LUMIVEX_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  find_package(Git QUIET)
  if(GIT_FOUND)
    # Only the project's own checkout: a tarball unpacked inside another
    # repository must not take that repository's commit.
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
        execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        OUTPUT_VARIABLE LUMIVEX_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        # A new commit or checkout configures again, for its own date.
        if(EXISTS ${git_dir}/logs/HEAD)
          set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${git_dir}/logs/HEAD)
        endif()
      endif()
    endif()
  endif()
  if(NOT LUMIVEX_SOURCE_DATE_EPOCH AND EXISTS ${commit_time_file})
    file(STRINGS ${commit_time_file} LUMIVEX_SOURCE_DATE_EPOCH LIMIT_COUNT 1 REGEX "^[0-9]+$")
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
