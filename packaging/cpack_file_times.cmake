# Run by cpack once the files are staged, before it packs them: every file
# dated SOURCE_DATE_EPOCH, however long ago it was built. rpmbuild only moves
# later times back to it.
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
if(staged)
  execute_process(COMMAND touch -h -d @$ENV{SOURCE_DATE_EPOCH} ${staged} COMMAND_ERROR_IS_FATAL ANY)
endif()
