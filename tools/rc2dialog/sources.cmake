# The sources of rc2dialog, listed once: the target here, the page's build
# (which compiles rc2dialog for the build machine) and the fuzz build
# include this list.
set(LUMIVEX_RC_READER_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/../..)
cmake_path(NORMAL_PATH LUMIVEX_RC_READER_INCLUDE)
set(LUMIVEX_RC_READER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/rc_lexer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rc_dialog_parser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rc_expression.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rc_preprocessor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rc_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows_constants.cpp)
set(LUMIVEX_RC2DIALOG_MAIN ${CMAKE_CURRENT_LIST_DIR}/rc2dialog.cpp)
