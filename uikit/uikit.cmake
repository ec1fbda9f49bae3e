# Touch kit: buttons, boxes, fields, keypads, password box, the pictures and
# the English captions (resources/uikit_en.ts, compiled and embedded at build
# time).
ruvo_english_captions(uikit UIKIT_TRANSLATION_SOURCES)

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
  frontwindows.cpp
  textfit.cpp
  ../resources/uikit.qrc
  ${UIKIT_TRANSLATION_SOURCES}
)

# Pictures the kit reads from the program folder (./images).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/uikit/images/ DESTINATION images
        FILES_MATCHING PATTERN "*.png")
