# The camera view: construction, frames and camera settings, templates and
# ignore masks, painting.
list(APPEND SUBSYSTEM_SOURCES
  cammerwidget.cpp
  cameraviewgrab.cpp
  cameraviewimages.cpp
  cameraviewpaint.cpp
  cameraviewpictures.cpp
)
