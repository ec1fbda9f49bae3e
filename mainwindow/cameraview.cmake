# The camera view: construction, frames and camera settings, templates and
# ignore masks, painting, region editing by touch and the region parameter
# panel.
list(APPEND SUBSYSTEM_SOURCES
  cammerwidget.cpp
  cameraviewgrab.cpp
  cameraviewimages.cpp
  cameraviewpaint.cpp
  cameraviewcanvas.cpp
  cameraviewpictures.cpp
  cameraviewedit.cpp
  cameraviewpanel.cpp
)
