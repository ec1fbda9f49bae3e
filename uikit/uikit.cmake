# Touch kit: buttons, boxes, fields, keypads, password box, the pictures and
# the English captions (resources/uikit_en.ts, compiled and embedded at build
# time).
find_program(RUVO_LRELEASE lrelease REQUIRED)
set(UIKIT_QM ${CMAKE_CURRENT_BINARY_DIR}/uikit_en.qm)
add_custom_command(
  OUTPUT ${UIKIT_QM}
  COMMAND ${RUVO_LRELEASE} -silent ${CMAKE_SOURCE_DIR}/resources/uikit_en.ts -qm ${UIKIT_QM}
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/uikit_en.ts
  VERBATIM)
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/uikit_translation.qrc CONTENT
  "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/translations\">\n    <file>uikit_en.qm</file>\n  </qresource>\n</RCC>\n")
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/uikit_translation.qrc PROPERTIES SKIP_AUTORCC ON)
qt5_add_resources(UIKIT_TRANSLATION_SOURCES ${CMAKE_CURRENT_BINARY_DIR}/uikit_translation.qrc)

list(APPEND SUBSYSTEM_SOURCES
  uikitresources.cpp
  buttons.cpp
  messagebox.cpp
  keypads.cpp
  edit.cpp
  inputbox.cpp
  timeroller.cpp
  calendar.cpp
  clockdialogs.cpp
  dialogframe.cpp
  sliders.cpp
  touchkithost.cpp
  sharedboxes.cpp
  ../resources/uikit.qrc
  ${UIKIT_TRANSLATION_SOURCES}
)

# Pictures the kit reads from the program folder (./images).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/uikit/images/ DESTINATION images
        FILES_MATCHING PATTERN "*.png")
