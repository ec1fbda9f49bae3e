# The region editing panel with its template management, the image picker
# and the help viewer.
list(APPEND SUBSYSTEM_SOURCES
  drawroiwidget.cpp
  drawroitemplates.cpp
  drawroireview.cpp
  imagepickform.cpp
  helpwidget.cpp
)
