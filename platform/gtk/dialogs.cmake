# The Linux dialogs. Their layout is generated at build time from the
# resource script by rc2dialog, a tool for the build machine.
add_library(lumivex_rc_reader STATIC
  ${PROJECT_SOURCE_DIR}/tools/rc2dialog/rc_lexer.cpp
  ${PROJECT_SOURCE_DIR}/tools/rc2dialog/rc_dialog_parser.cpp
  ${PROJECT_SOURCE_DIR}/tools/rc2dialog/rc_expression.cpp
  ${PROJECT_SOURCE_DIR}/tools/rc2dialog/rc_preprocessor.cpp
  ${PROJECT_SOURCE_DIR}/tools/rc2dialog/rc_reader.cpp
  ${PROJECT_SOURCE_DIR}/tools/rc2dialog/windows_constants.cpp)
target_include_directories(lumivex_rc_reader PUBLIC ${PROJECT_SOURCE_DIR})

add_executable(rc2dialog ${PROJECT_SOURCE_DIR}/tools/rc2dialog/rc2dialog.cpp)
target_link_libraries(rc2dialog PRIVATE lumivex_rc_reader)

set(dialog_script ${PROJECT_SOURCE_DIR}/resources/lumivex.rc)
set(dialog_tables ${CMAKE_CURRENT_BINARY_DIR}/dialog_templates.cpp)
add_custom_command(
  OUTPUT ${dialog_tables}
  COMMAND rc2dialog ${dialog_script} ${dialog_tables} -I ${PROJECT_SOURCE_DIR}
  DEPENDS rc2dialog ${dialog_script} ${PROJECT_SOURCE_DIR}/resources/resource_ids.h
  COMMENT "Reading the dialog templates of lumivex.rc"
  VERBATIM)
target_sources(lumivex_dialogs PRIVATE
  dialog_box.cpp
  dialog_items.cpp
  dialog_number.cpp
  dialog_registry.cpp
  dialog_script.cpp
  dialog_template.cpp
  dialog_units.cpp
  gtk_dialog.cpp
  ${dialog_tables})
