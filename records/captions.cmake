# English captions of the chart and statistics dialogs
# (resources/records_en.ts, compiled and embedded at build time).
find_program(RUVO_LRELEASE lrelease REQUIRED)
set(RECORDS_QM ${CMAKE_CURRENT_BINARY_DIR}/records_en.qm)
add_custom_command(
  OUTPUT ${RECORDS_QM}
  COMMAND ${RUVO_LRELEASE} -silent ${CMAKE_SOURCE_DIR}/resources/records_en.ts -qm ${RECORDS_QM}
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/records_en.ts
  VERBATIM)
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/records_translation.qrc CONTENT
  "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/translations\">\n    <file>records_en.qm</file>\n  </qresource>\n</RCC>\n")
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/records_translation.qrc PROPERTIES SKIP_AUTORCC ON)
qt5_add_resources(RECORDS_TRANSLATION_SOURCES ${CMAKE_CURRENT_BINARY_DIR}/records_translation.qrc)

list(APPEND SUBSYSTEM_SOURCES
  recordsresources.cpp
  ${RECORDS_TRANSLATION_SOURCES}
)
