# The settings dialog, its page protocol and empty pages, and the apply step
# with its change log; English captions from resources/settings_en.ts.
find_program(RUVO_LRELEASE lrelease REQUIRED)
set(SETTINGS_QM ${CMAKE_CURRENT_BINARY_DIR}/settings_en.qm)
add_custom_command(
  OUTPUT ${SETTINGS_QM}
  COMMAND ${RUVO_LRELEASE} -silent ${CMAKE_SOURCE_DIR}/resources/settings_en.ts -qm ${SETTINGS_QM}
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/settings_en.ts
  VERBATIM)
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/settings_translation.qrc CONTENT
  "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/translations\">\n    <file>settings_en.qm</file>\n  </qresource>\n</RCC>\n")
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/settings_translation.qrc PROPERTIES SKIP_AUTORCC ON)
qt5_add_resources(SETTINGS_TRANSLATION_SOURCES ${CMAKE_CURRENT_BINARY_DIR}/settings_translation.qrc)

list(APPEND SUBSYSTEM_SOURCES
  tabparamwidget.h
  systemparamdialog.cpp
  paramapply.cpp
  autoexposereading.cpp
  settingsresources.cpp
  systemparamwidget.cpp
  cameraparamwidget.cpp
  inputoutputparamwidget.cpp
  networkparamwidget.cpp
  advanceparamwidget.cpp
  paramgroups.cpp
  maintenance.cpp
  recordwidget.cpp
  settingsflows.cpp
  ${SETTINGS_TRANSLATION_SOURCES}
)
