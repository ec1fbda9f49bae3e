# The main screen's widgets: camera grid and panels, title bars, report
# tables, side menu and bottom dock, with their pictures and their English
# captions (resources/panels_en.ts, compiled and embedded at build time).
find_program(RUVO_LRELEASE lrelease REQUIRED)
set(PANELS_QM ${CMAKE_CURRENT_BINARY_DIR}/panels_en.qm)
add_custom_command(
  OUTPUT ${PANELS_QM}
  COMMAND ${RUVO_LRELEASE} -silent ${CMAKE_SOURCE_DIR}/resources/panels_en.ts -qm ${PANELS_QM}
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/panels_en.ts
  VERBATIM)
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/panels_translation.qrc CONTENT
  "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/translations\">\n    <file>panels_en.qm</file>\n  </qresource>\n</RCC>\n")
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/panels_translation.qrc PROPERTIES SKIP_AUTORCC ON)
qt5_add_resources(PANELS_TRANSLATION_SOURCES ${CMAKE_CURRENT_BINARY_DIR}/panels_translation.qrc)

list(APPEND SUBSYSTEM_SOURCES
  mainscreenstate.cpp
  panelresources.cpp
  camerareportform.cpp
  cameratitle.cpp
  camerawgtbox.cpp
  menubtnwidget.cpp
  dottomdockwidget.cpp
  ../resources/panels.qrc
  ${PANELS_TRANSLATION_SOURCES}
)
