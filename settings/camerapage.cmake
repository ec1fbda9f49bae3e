# The camera page's button pictures (resources/camerapage.qrc).
list(APPEND SUBSYSTEM_SOURCES
  ../resources/camerapage.qrc
)
